// The Tessaly window driven as a user would: type N, press "Calculate Files",
// read the messages and the button. Every test runs in its own scratch
// working directory, where the program writes its files.
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

#include <unistd.h>

#include <gaunt/platform/message_service.h>
#include <gaunt/positions/position_file.h>
#include <gaunt/positions/position_layout.h>
#include "position_test_support.h"
#include "tessaly_form.h"

using gaunt::platform::RecordingMessageService;

using gaunt::positions::PositionFileName;
using gaunt::positions::RecordCount;
using namespace gaunt::positions::test;

namespace {

// Expected for input that is no 32-bit integer. It arrives as Kind::Message, whereas the refusals
// and file failures below arrive as Kind::Error.
const QString InvalidValue = QStringLiteral("This is not a valid value! Must be an integer!");

using Entry = RecordingMessageService::Entry;
using Kind = RecordingMessageService::Kind;

// Builds the expected folder listing for n = from..to. The sort is by text, to match
// ScratchDir::Entries(): Tessaly_20_10.dat comes before Tessaly_20_2.dat. With from > to, as for N
// = 0 in ExpectCompleteFiles, the list is empty and so demands an empty folder.
std::vector<std::string> FileNames(std::int32_t N, std::int32_t from, std::int32_t to) {
    std::vector<std::string> names;
    for (std::int32_t n = from; n <= to; ++n) names.push_back(PositionFileName(N, n));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Each test gets a new window, message recorder and working folder from init(), and cleanup()
// takes the window and folder away again. A click runs the whole calculation before mouseClick
// returns, so the checks can follow it directly. They compare three things: the recorded messages,
// the button's state and the folder's complete listing, which also exposes files that should not
// be there.
class TessalyWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchDir> dir_;
    // Where the process stood before init() moved it; cleanup() must go back there before the
    // scratch folder is deleted.
    std::filesystem::path previousDir_;
    // Declared before form_, which works with this same object, so that the window is also
    // destroyed first when the members go.
    std::unique_ptr<RecordingMessageService> messages_;
    std::unique_ptr<TForm1> form_;

    // Types `text` and presses "Calculate Files".
    void Calculate(const QString& text) {
        // Replaces the whole content, including the "20" the window starts with; no single key
        // presses are simulated.
        form_->JvEdit1->setText(text);
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
    }

    // Checks that the folder holds exactly the files n = 1..N, each of full size; N = 0 means an
    // empty folder. A failing QCOMPARE marks the test as failed but returns only from this helper,
    // so the calling test goes on with its next line.
    void ExpectCompleteFiles(std::int32_t N) {
        QCOMPARE(dir_->Entries(), FileNames(N, 1, N));
        for (std::int32_t n = 1; n <= N; ++n) {
            // A record takes 4 bytes: N = 20, n = 5 has 11 * 6 * 20 * 22 = 29,040 records, hence
            // 116,160 bytes. The bare file name resolves against the scratch folder, and the cast
            // is there because QCOMPARE wants both sides of one type.
            QCOMPARE(static_cast<std::int64_t>(std::filesystem::file_size(PositionFileName(N, n))),
                     4 * RecordCount(N, n));
        }
    }

private slots:
    // Qt Test calls this before every test function and before every data row, so rows cannot see
    // each other's files.
    void init() {
        dir_ = std::make_unique<ScratchDir>();
        previousDir_ = std::filesystem::current_path();
        // Must come before the calculation starts, since the files are expected in the current
        // directory under bare names.
        std::filesystem::current_path(dir_->path());
        messages_ = std::make_unique<RecordingMessageService>();
        form_ = std::make_unique<TForm1>(*messages_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // The order matters: the window goes while its message service still exists, and the process
    // leaves the scratch folder before that is removed. Otherwise the next init() would ask for a
    // current directory that no longer exists, and current_path() would throw.
    void cleanup() {
        form_.reset();
        std::filesystem::current_path(previousDir_);
        dir_.reset();
    }

    void startsReadyWithTheDesignedLayout() {
        TForm1& f = *form_;
        QCOMPARE(f.objectName(), QStringLiteral("Form1"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Position Matrix Files"));
        // The frame is compared, not the client area, so the 209 x 236 include whatever border and
        // title bar the window system adds.
        QCOMPARE(f.frameGeometry(), QRect(387, 107, 209, 236));
        QCOMPARE(f.palette().color(QPalette::Window), QColor(0, 128, 128));
        QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);

        QCOMPARE(f.Label2->text(), QStringLiteral("Calculation of the Position Matrix Files"));
        QVERIFY(f.Label2->wordWrap());
        QCOMPARE(f.Label2->alignment(), Qt::AlignCenter);
        // pixelSize() gives -1 for a font set in points, so these checks also require that the
        // sizes were set in pixels.
        QCOMPARE(f.Label2->font().pixelSize(), 19);
        QCOMPARE(f.Label2->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        // Only the horizontal centre is fixed, here (16 + 183) / 2 = 99 in whole numbers; the
        // label may be wider, narrower or taller than 168 x 44.
        QCOMPARE(f.Label2->geometry().center().x(), QRect(16, 8, 168, 44).center().x());

        QCOMPARE(f.Label1->text(), QStringLiteral("Max. Wiscombe Number:"));
        QCOMPARE(f.Label1->geometry(), QRect(2, 66, 148, 16));
        QCOMPARE(f.Label1->font().pixelSize(), 13);
        QCOMPARE(f.Label1->palette().color(QPalette::Window), QColor(192, 220, 192));
        QVERIFY(f.Label1->autoFillBackground());

        QCOMPARE(f.JvEdit1->text(), QStringLiteral("20"));
        QCOMPARE(f.JvEdit1->geometry(), QRect(152, 64, 41, 21));
        QVERIFY(f.JvEdit1->alignment() & Qt::AlignRight);

        QCOMPARE(f.Button1->text(), QStringLiteral("Calculate Files"));
        QVERIFY(f.Button1->isEnabled());
        QCOMPARE(f.Button1->geometry(), QRect(8, 96, 185, 49));
        QCOMPARE(f.Button1->font().pixelSize(), 16);
        QCOMPARE(f.Button2->text(), QStringLiteral("Close"));
        QCOMPARE(f.Button2->geometry(), QRect(8, 152, 185, 49));
        QCOMPARE(f.Button2->font().pixelSize(), 16);
        QCOMPARE(f.font().pixelSize(), 11);
        QCOMPARE(f.font().family(), QStringLiteral("Liberation Sans"));

        // Tab order Button1, JvEdit1, Button2; Button1 has the focus first.
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.Button1));
        // Qt's focus chain holds every widget, labels too, so these two checks also fail if a
        // label stands between the controls.
        QCOMPARE(f.Button1->nextInFocusChain(), static_cast<QWidget*>(f.JvEdit1));
        QCOMPARE(f.JvEdit1->nextInFocusChain(), static_cast<QWidget*>(f.Button2));
    }

    // The window's hint is the only one: it shows over every control.
    void showsTheHintOverEveryControl() {
        const QString hint = QStringLiteral(
            "This calculation is only necessary if new Gaunt coefficients are computed to find "
            "their positions in the files.");
        QCOMPARE(form_->toolTip(), hint);
        const QList<QWidget*> controls = {form_->Label2, form_->Label1, form_->JvEdit1, form_->Button1, form_->Button2};
        for (QWidget* control : controls) {
            // The control must have no hint of its own: it then leaves the event unaccepted, and
            // Qt passes it on to the parent window, whose hint appears.
            QVERIFY(control->toolTip().isEmpty());
            QToolTip::hideText();
            QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(control, &event);
            // Polls instead of checking once, and names the control if no hint shows up in time.
            QTRY_VERIFY2(QToolTip::isVisible(), qPrintable(control->objectName()));
            QCOMPARE(QToolTip::text(), hint);
        }
        QToolTip::hideText();
    }

    // Supplies the rows for the test of the same name without _data. The rows separate text that
    // is no number (message, no files) from numbers below 1 (no message, no files).
    void writesTheFilesOfTheConvertedNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("filesForN");  // 0: no file
        QTest::addColumn<bool>("invalid");

        QTest::newRow("leading blank") << " 20" << 20 << false;
        // Hexadecimal 14 is 1 * 16 + 4 = 20; the file names must carry the converted number, not
        // the typed text.
        QTest::newRow("hexadecimal $14 names the files with 20") << "$14" << 20 << false;
        QTest::newRow("plus sign") << "+3" << 3 << false;
        QTest::newRow("0x prefix") << "0x2" << 2 << false;
        // Blanks are accepted in front of the number but not behind it.
        QTest::newRow("trailing blank") << "20 " << 0 << true;
        QTest::newRow("letters") << "abc" << 0 << true;
        QTest::newRow("empty") << "" << 0 << true;
        // One more than the largest signed 32-bit value, 2147483647.
        QTest::newRow("beyond 32 bits") << "2147483648" << 0 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("negative") << "-3" << 0 << false;
    }

    void writesTheFilesOfTheConvertedNumber() {
        QFETCH(QString, text);
        QFETCH(int, filesForN);
        QFETCH(bool, invalid);

        // While the message box is open the run is under way.
        bool busyWhileMessageShown = false;
        // Has to be set before the click, because the message appears while the click is still
        // being handled. The flag is only checked for invalid rows, as the others must show no
        // message that could set it.
        messages_->onShow = [&](const Entry&) {
            busyWhileMessageShown =
                !form_->Button1->isEnabled() && form_->Button1->text() == QStringLiteral("Calculating");
        };
        Calculate(text);

        if (invalid) {
            // The count comes first: QCOMPARE leaves the test on a mismatch, so entries[0] is not
            // read from an empty list.
            QCOMPARE(messages_->entries.size(), 1);
            QCOMPARE(messages_->entries[0].kind, Kind::Message);
            QCOMPARE(messages_->entries[0].text, InvalidValue);
            QVERIFY(busyWhileMessageShown);
        } else {
            QVERIFY(messages_->entries.isEmpty());
        }
        ExpectCompleteFiles(filesForN);
        QVERIFY(form_->Button1->isEnabled());
        // Invalid text also ends in "Finished"; the runs below that stop with an error while
        // writing keep "Calculating".
        QCOMPARE(form_->Button1->text(), QStringLiteral("Finished"));
    }

    void stopsAtAnExistingFileAndShowsItsMessageUnchanged() {
        // Blocks the run in the middle, so that files 1 to 4 are written before it meets the
        // obstacle.
        WriteBytes("Tessaly_20_5.dat", "kept as it is");
        Calculate("20");

        QCOMPARE(messages_->entries.size(), 1);
        QCOMPARE(messages_->entries[0].kind, Kind::Error);
        QCOMPARE(messages_->entries[0].text, QStringLiteral("File Tessaly_20_5.dat already exists! Process aborted!"));
        QCOMPARE(ReadBytes("Tessaly_20_5.dat"), std::string("kept as it is"));
        // The fifth name is the planted file; nothing from n = 6 on may exist.
        QCOMPARE(dir_->Entries(), FileNames(20, 1, 5));
        for (std::int32_t n = 1; n <= 4; ++n) {
            QCOMPARE(static_cast<std::int64_t>(std::filesystem::file_size(PositionFileName(20, n))),
                     4 * RecordCount(20, n));
        }
        QVERIFY(form_->Button1->isEnabled());
        // The button can be pressed again, but its caption stays as the aborted run left it.
        QCOMPARE(form_->Button1->text(), QStringLiteral("Calculating"));
    }

    void secondRunChangesNothingOnDisk() {
        Calculate("3");
        QCOMPARE(form_->Button1->text(), QStringLiteral("Finished"));
        std::vector<std::string> before;
        // Whole contents are kept, since a rewritten file could have the same name and size.
        for (std::int32_t n = 1; n <= 3; ++n) before.push_back(ReadBytes(PositionFileName(3, n)));

        Calculate("3");
        QCOMPARE(messages_->entries.size(), 1);
        QCOMPARE(messages_->entries[0].text, QStringLiteral("File Tessaly_3_1.dat already exists! Process aborted!"));
        QCOMPARE(dir_->Entries(), FileNames(3, 1, 3));
        for (std::int32_t n = 1; n <= 3; ++n) QCOMPARE(ReadBytes(PositionFileName(3, n)), before[n - 1]);
        QVERIFY(form_->Button1->isEnabled());
    }

    // The fifth file of N = 20 (116,160 bytes) does not fit under a
    // 100,000-byte file-size limit.
    void failedWriteLeavesNoPartialFileAndTheButtonUsable() {
        {
            // The inner block restores the old limit before the second run below. The fourth file,
            // 9 * 5 * 440 * 4 = 79,200 bytes, still fits under the limit.
            FileSizeLimit limit(100000);
            Calculate("20");
        }
        QCOMPARE(messages_->entries.size(), 1);
        QCOMPARE(messages_->entries[0].kind, Kind::Error);
        QCOMPARE(messages_->entries[0].text, QStringLiteral("Could not write file Tessaly_20_5.dat: File too large."));
        QCOMPARE(dir_->Entries(), FileNames(20, 1, 4));
        for (std::int32_t n = 1; n <= 4; ++n) {
            QCOMPARE(static_cast<std::int64_t>(std::filesystem::file_size(PositionFileName(20, n))),
                     4 * RecordCount(20, n));
        }
        QVERIFY(form_->Button1->isEnabled());
        QCOMPARE(form_->Button1->text(), QStringLiteral("Calculating"));

        // Once there is room again, the same window completes the run.
        for (std::int32_t n = 1; n <= 4; ++n) std::filesystem::remove(PositionFileName(20, n));
        // The edit field still holds "20". The four finished files had to be removed first, or
        // this run would stop at the first of them.
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        // The recorder keeps its entries across runs, so still 1 means that the second run
        // reported nothing.
        QCOMPARE(messages_->entries.size(), 1);
        ExpectCompleteFiles(20);
        QCOMPARE(form_->Button1->text(), QStringLiteral("Finished"));
    }

    // The last file of N = 215 would need 2,180,117,629 slots, above 2,147,483,647. Its smaller n
    // would fit on their own, yet the whole run is refused before the first file.
    void refusesANumberWhoseSlotNumbersWouldWrap() {
        Calculate("215");
        QCOMPARE(messages_->entries.size(), 1);
        QCOMPARE(messages_->entries[0].kind, Kind::Error);
        QCOMPARE(messages_->entries[0].text,
                 QString::fromStdString(gaunt::positions::WiscombeNumberTooLargeMessage(215)));
        QVERIFY(messages_->entries[0].text.contains(QStringLiteral("Tessaly_215_215.dat")));
        QVERIFY(dir_->Entries().empty());
        QVERIFY(form_->Button1->isEnabled());
    }

    // The files of N = 20 hold 11,246,400 bytes; on 4 KiB blocks they take
    // 11,378,688 bytes (2,778 blocks, block maps and the folder's entries
    // included). Less free space refuses the run before anything is written,
    // with both figures grouped as the user's locale groups numbers; exactly
    // that much lets it write all twenty.
    void refusesARunThatDoesNotFitTheFreeSpace_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("needed");
        QTest::addColumn<QString>("available");
        QTest::newRow("English") << "en_US"
                                 << "11,378,688"
                                 << "11,246,400";
        QTest::newRow("German") << "de_DE"
                                << "11.378.688"
                                << "11.246.400";
        QTest::newRow("C: no grouping") << "C"
                                        << "11378688"
                                        << "11246400";
    }

    void refusesARunThatDoesNotFitTheFreeSpace() {
        QFETCH(QString, locale);
        QFETCH(QString, needed);
        QFETCH(QString, available);
        const QLocale previousLocale;
        QLocale::setDefault(QLocale(locale));
        // Restores the locale even when a failing QCOMPARE leaves the function early; otherwise
        // later rows and tests would run under this one.
        const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(previousLocale); });

        std::uintmax_t freeBytes = 11246400;  // room for the bytes, not for the blocks
        std::vector<std::filesystem::path> askedFor;
        // The lambda captures freeBytes by reference, so each later assignment changes what the
        // next run is told.
        form_->SetFreeSpaceSource([&](const std::filesystem::path& folder) {
            askedFor.push_back(std::filesystem::absolute(folder));
            return gaunt::platform::FreeSpace{freeBytes, 4096};
        });
        Calculate("20");
        QCOMPARE(messages_->entries.size(), 1);
        QCOMPARE(messages_->entries[0].kind, Kind::Error);
        QCOMPARE(messages_->entries[0].text,
                 QStringLiteral("The position files for the Max. Wiscombe Number 20 need %1 bytes, "
                                "but only %2 bytes are free! Process aborted!")
                     .arg(needed, available));
        QVERIFY(dir_->Entries().empty());
        QVERIFY(form_->Button1->isEnabled());
        // One question covers the whole run, not one for each file.
        QCOMPARE(askedFor.size(), std::size_t{1});
        // Compares the folders themselves rather than their spelling, which may differ if the temp
        // path contains a link.
        QCOMPARE(std::filesystem::equivalent(askedFor[0], dir_->path()), true);

        // One byte less than needed, the tightest refusal; the next step gives exactly the needed
        // amount and must succeed.
        freeBytes = 11378687;
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(messages_->entries.size(), 2);
        QVERIFY(dir_->Entries().empty());

        freeBytes = 11378688;
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(messages_->entries.size(), 2);
        ExpectCompleteFiles(20);

        // A number refused for its slot numbers is refused for that, before
        // the free space is asked; nothing to write asks nothing.
        freeBytes = 0;
        // Forgets the questions of the earlier runs, so that the final check speaks only of the
        // two inputs that follow.
        askedFor.clear();
        Calculate("215");
        QCOMPARE(messages_->entries.size(), 3);
        QCOMPARE(messages_->entries[2].text,
                 QString::fromStdString(gaunt::positions::WiscombeNumberTooLargeMessage(215)));
        Calculate("0");
        QCOMPARE(messages_->entries.size(), 3);
        QCOMPARE(form_->Button1->text(), QStringLiteral("Finished"));
        QVERIFY(askedFor.empty());
    }

    // Run on a 400 x 300 screen (its own ctest case): the window, 209 x 236
    // at (387, 107) by design, keeps its size and is moved just far enough
    // to lie on the screen.
    void opensMovedOntoASmallScreen() {
        const QRect available = form_->screen()->availableGeometry();
        // The designed right edge is 387 + 209 = 596; a screen at least that wide would not push
        // the window sideways.
        if (available.width() >= 387 + 209) QSKIP("needs the 400 x 300 screen of its ctest case");
        QCOMPARE(available, QRect(0, 0, 400, 300));
        // Right edge 191 + 209 = 400 and bottom edge 64 + 236 = 300 just touch the screen's
        // borders.
        QCOMPARE(form_->frameGeometry(), QRect(191, 64, 209, 236));
    }

    void closeButtonClosesTheWindow() {
        QVERIFY(form_->isVisible());
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QVERIFY(!form_->isVisible());
        QVERIFY(dir_->Entries().empty());
    }
};

// Supplies main() with the application object the widgets need and runs the private slots in the
// order of their declaration.
QTEST_MAIN(TessalyWindowTest)
#include "tessaly_window_test.moc"
