// The Vorlane window driven as a user drives it: refusals with their focus,
// results in exponent notation, table runs and everything that can happen
// while one is running. Messages go to a recorder that answers at once.
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <thread>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/platform/auto_select_edit.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/platform/float_format.h>
#include "main_window.h"
#include <gaunt/platform/message_service.h>
#include <gaunt/platform/two_position_slider.h>
#include "window_test_support.h"

using gaunt::kernel::FlagLowered;
using gaunt::kernel::FlagRaised;
using gaunt::platform::FormatExponent;
using gaunt::platform::RecordingMessageService;

namespace {

const QString kEntryMessage = QStringLiteral("Nl and n must be an integer values! 0<n<=N!");
const QString kRangeMessage = QStringLiteral(
    " Nl should be in the range of 0<=Nl<=20\n\r\n\r Stability of backward recursion can not be "
    "guaranteed! \n\r");
const QString kFileExistsMessage =
    QStringLiteral("File already exists! \n\r\n\rWe will not do the same work again! \n\r");

bool Shown(const QWidget* w) { return !w->isHidden(); }

}  // namespace

class CalculatorWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchDirectory> scratch;
    std::unique_ptr<RecordingMessageService> messages;
    std::unique_ptr<TForm1> form;

    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& e : messages->entries) texts << e.text;
        return texts;
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void SetIndices(const QString& n, const QString& m, const QString& nu, const QString& mu, const QString& p) {
        form->Value_n->setText(n);
        form->Value_m->setText(m);
        form->Value_nu->setText(nu);
        form->Value_mu->setText(mu);
        form->Value_p->setText(p);
    }
    QWidget* FieldNamed(const QString& name) const { return form->findChild<QWidget*>(name); }

private slots:
    void init() {
        scratch = std::make_unique<ScratchDirectory>();
        QVERIFY(scratch->isValid());
        messages = std::make_unique<RecordingMessageService>();
        form = std::make_unique<TForm1>(*messages);
        QVERIFY(ShowAndActivate(*form));
    }
    void cleanup() {
        form.reset();
        messages.reset();
        scratch.reset();
        QLocale::setDefault(QLocale::c());
    }

    void startsInSingleModeWithFocusInN() {
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("Calculation of the Gaunt Coefficients for Multisphere Scattering"));
        QCOMPARE(form->size(), QSize(639, 453));
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(140, 62));  // the screen is large enough
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->JvxSlider1->position(), 0);
        for (QLineEdit* e : {form->Value_n, form->Value_m, form->Value_nu, form->Value_mu, form->Value_p}) {
            QVERIFY(e->isEnabled());
            QVERIFY(e->text().isEmpty());
        }
        for (QLineEdit* e : {form->WiscombeNumber, form->Edit1}) {
            QVERIFY(!e->isEnabled());
            QVERIFY(e->text().isEmpty());
        }
        // The result and the file name take no input; their values can be
        // selected and copied, but Tab passes over them.
        for (QLineEdit* e : {form->ResultValue, form->Filename}) {
            QVERIFY(e->isReadOnly());
            QCOMPARE(e->focusPolicy(), Qt::ClickFocus);
            QVERIFY(e->text().isEmpty());
        }
        QVERIFY(!Shown(form->Calculating) && !Shown(form->Finished) && !Shown(form->Label27));
        QCOMPARE(Focus(), form->Value_n);
    }

    void tabOrderPassesOverDisabledControls() {
        const QList<QWidget*> expected{form->Value_m,     form->Value_nu,    form->Value_mu,
                                       form->Value_p,     form->JvxSlider1,  form->ResetButton,
                                       form->StartButton, form->CloseButton, form->Value_n};
        for (QWidget* next : expected) {
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QCOMPARE(Focus(), next);
        }
        // In table mode the index edits are disabled and N and n take part.
        QTest::keyClick(form->JvxSlider1, Qt::Key_Right);
        QCOMPARE(Focus(), form->WiscombeNumber);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCOMPARE(Focus(), form->Edit1);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCOMPARE(Focus(), form->JvxSlider1);
    }

    void editsSelectAllOnKeyboardOrProgramFocus() {
        form->Value_m->setText(QStringLiteral("17"));
        form->Value_m->setFocus();
        QCOMPARE(form->Value_m->selectedText(), QStringLiteral("17"));
        form->Value_nu->setText(QStringLiteral("4"));
        QTest::keyClick(form->Value_m, Qt::Key_Tab);
        QCOMPARE(Focus(), form->Value_nu);
        QCOMPARE(form->Value_nu->selectedText(), QStringLiteral("4"));
        QTest::keyClicks(form->Value_nu, QStringLiteral("9"));  // typing replaces the value
        QCOMPARE(form->Value_nu->text(), QStringLiteral("9"));
    }

    // Each request reads n, m, nu, mu, p in turn and only the first failing
    // test speaks; the focus goes to its field.
    void singleModeRefusals_data() {
        QTest::addColumn<QStringList>("indices");  // n, m, nu, mu, p
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        auto row = [](const char* name, QStringList indices, const char* message, const char* focus) {
            QTest::newRow(name) << indices << QString::fromUtf8(message) << QString::fromUtf8(focus);
        };
        row("all empty", {"", "", "", "", ""}, "n must be an integer value!", "Value_n");
        row("n and m unreadable", {"x", "y", "", "", ""}, "n must be an integer value!", "Value_n");
        row("n trailing blank", {"3 ", "0", "1", "0", "0"}, "n must be an integer value!", "Value_n");
        row("n zero", {"0", "", "", "", ""}, "n must be greater than Zero!", "Value_n");
        row("m unreadable", {"2", "3.0", "", "", ""}, "m must be an integer value!", "Value_m");
        row("m below -n", {"2", "-3", "", "", ""}, "Modulus of m must be smaller than or equal to n!", "Value_m");
        row("m above n", {"2", "3", "", "", ""}, "Modulus of m must be smaller than or equal to n!", "Value_m");
        row("nu unreadable", {"2", "1", "three", "", ""}, "nu must be an integer value!", "Value_nu");
        row("nu zero", {"2", "1", "0", "", ""}, "nu must be greater than Zero!", "Value_nu");
        row("mu unreadable", {"2", "1", "3", "", ""}, "mu must be an integer value!", "Value_mu");
        row("mu above nu", {"2", "1", "3", "4", ""}, "Modulus of mu must be smaller than or equal to nu!", "Value_mu");
        row("mu below -nu", {"2", "1", "3", "-4", ""}, "Modulus of mu must be smaller than or equal to nu!",
            "Value_mu");
        row("p unreadable", {"2", "2", "1", "1", "p"}, "p must be an integer value!", "Value_p");
        row("p above n+nu", {"2", "2", "1", "1", "4"}, "p must be greater than or equal to Zero and smaller than n+nu!",
            "Value_p");
        row("p negative", {"2", "2", "1", "1", "-1"}, "p must be greater than or equal to Zero and smaller than n+nu!",
            "Value_p");
        row("p beyond 32-bit n+nu", {"2147483647", "0", "2147483647", "0", "-2147483648"},
            "p must be greater than or equal to Zero and smaller than n+nu!", "Value_p");
    }
    void singleModeRefusals() {
        QFETCH(QStringList, indices);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // A previous result and "Finished" are there before the request.
        form->ResultValue->setText(QStringLiteral("previous"));
        form->Finished->show();
        SetIndices(indices[0], indices[1], indices[2], indices[3], indices[4]);

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QCOMPARE(MessageTexts(), QStringList{message});
        QCOMPARE(messages->entries[0].kind, RecordingMessageService::Kind::Message);
        QCOMPARE(Focus(), FieldNamed(focus));
        QCOMPARE(form->ResultValue->text(), QStringLiteral("previous"));
        QVERIFY(!Shown(form->Finished));  // hidden at once by every Start
        QVERIFY(!Shown(form->Calculating));
    }

    void singleModeResults_data() {
        QTest::addColumn<QStringList>("indices");  // n, m, nu, mu, p
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("result");
        QTest::newRow("third, point") << QStringList{"1", "-1", "1", "1", "2"} << "en_US"
                                      << "3.3333333333E-001";
        QTest::newRow("third, comma") << QStringList{"1", "-1", "1", "1", "2"} << "de_DE"
                                      << "3,3333333333E-001";
        QTest::newRow("negative") << QStringList{"1", "1", "1", "-1", "0"} << "en_US"
                                  << "-3.3333333333E-001";
        QTest::newRow("two") << QStringList{"1", "-1", "1", "-1", "2"} << "en_US"
                             << "2.0000000000E+000";
        QTest::newRow("zero, wrong parity") << QStringList{"1", "0", "1", "0", "1"} << "de_DE"
                                            << "0,0000000000E+000";
        QTest::newRow("p = n + nu accepted") << QStringList{"2", "2", "1", "1", "3"} << "en_US"
                                             << "2.0000000000E-001";
        QTest::newRow("read as 0x0A, +3, $3, -$3, blank 11")
            << QStringList{"0x0A", "+3", "$3", "-$3", " 11"} << "en_US"
            << QString::fromStdString(FormatExponent(gaunt::correctly_rounded::Coefficient(3, 10, -3, 3, 11), '.'));
        // 1/(2n+1) for a(0,n,0,n,0), beyond the recursion's 32-bit range.
        QTest::newRow("order 30") << QStringList{"30", "0", "30", "0", "0"} << "en_US"
                                  << "1.6393442623E-002";
        // The correctly rounded values; the recursion shows 6.8649603085E-007,
        // -7.6312117329E-007, 2.5564649018E-005 and -4.8755216444E-018 here.
        QTest::newRow("323/470505135") << QStringList{"20", "0", "10", "10", "10"} << "en_US"
                                       << "6.8649622708E-007";
        QTest::newRow("tiny, right sign") << QStringList{"40", "0", "20", "20", "20"} << "en_US"
                                          << "6.4901851449E-013";
        QTest::newRow("negative, right sign") << QStringList{"80", "3", "55", "-55", "53"} << "en_US"
                                              << "-1.2775719116E-014";
        QTest::newRow("exact zero") << QStringList{"5", "3", "4", "-2", "5"} << "en_US"
                                    << "0.0000000000E+000";
        // Above the evaluator's degrees only terms the expansion lacks get this far.
        QTest::newRow("no such term, degree 5000") << QStringList{"5000", "0", "1", "0", "0"} << "en_US"
                                                   << "0.0000000000E+000";
    }
    void singleModeResults() {
        QFETCH(QStringList, indices);
        QFETCH(QString, locale);
        QFETCH(QString, result);
        QLocale::setDefault(QLocale(locale));
        SetIndices(indices[0], indices[1], indices[2], indices[3], indices[4]);

        QTest::keyClick(form->Value_p, Qt::Key_Return);  // Enter in an edit starts

        QVERIFY2(messages->entries.isEmpty(), qPrintable(MessageTexts().join('|')));
        QCOMPARE(form->ResultValue->text(), result);
        QVERIFY(!Shown(form->Calculating));
        QVERIFY(Shown(form->Finished));
    }

    // Outside the range where the recursion's values exist the kernel
    // raises an error, which the error display shows; no result appears.
    void singleModeKernelErrorReachesTheErrorDisplay() {
        form->ResultValue->setText(QStringLiteral("previous"));
        SetIndices("1000", "0", "1000", "0", "0");
        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries[0].kind, RecordingMessageService::Kind::Error);
        QVERIFY(!messages->entries[0].text.isEmpty());
        QCOMPARE(form->ResultValue->text(), QStringLiteral("previous"));
        QVERIFY(Shown(form->Calculating));  // stays until the next request, Reset or slider
        QVERIFY(!Shown(form->Finished));

        QTest::mouseClick(form->ResetButton, Qt::LeftButton);
        QVERIFY(!Shown(form->Calculating));
    }

    void tableModeRefusals_data() {
        QTest::addColumn<QString>("N");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("message");
        QTest::newRow("N empty") << ""
                                 << "1" << kEntryMessage;
        QTest::newRow("N not a number") << "twenty"
                                        << "" << kEntryMessage;
        QTest::newRow("n empty") << "5"
                                 << "" << kEntryMessage;
        QTest::newRow("n above N") << "5"
                                   << "6" << kEntryMessage;
        QTest::newRow("n zero") << "5"
                                << "0" << kEntryMessage;
        QTest::newRow("n negative") << "5"
                                    << "-1" << kEntryMessage;
        QTest::newRow("N zero") << "0"
                                << "1" << kEntryMessage;
        QTest::newRow("N 21") << "21"
                              << "1" << kRangeMessage;
        QTest::newRow("N huge") << "2147483647"
                                << "20" << kRangeMessage;
    }
    void tableModeRefusals() {
        QFETCH(QString, N);
        QFETCH(QString, n);
        QFETCH(QString, message);
        EnterTableOrder(*form, N, n);
        form->Edit1->setFocus();
        // Whatever the index edits held, table mode tests none of them.
        form->Value_n->setText(QStringLiteral("0"));

        QTest::keyClick(form->Edit1, Qt::Key_Enter);

        QCOMPARE(MessageTexts(), QStringList{message});
        QCOMPARE(Focus(), form->WiscombeNumber);
        QVERIFY(form->Filename->text().isEmpty());
        QVERIFY(QDir().entryList(QDir::Files).isEmpty());
        QVERIFY(!Shown(form->Calculating) && !Shown(form->Finished));
    }

    // A table run end to end, then the same order again.
    void tableRunWritesTheKernelsFileAndRefusesToRepeatIt() {
        const QByteArray expected = KernelTableBytes(3, 2);
        QVERIFY(!expected.isEmpty());
        EnterTableOrder(*form, "3", "2");

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QCOMPARE(form->Filename->text(), QStringLiteral("Vorlane_3_2.dat"));
        QCOMPARE(FileBytes("Vorlane_3_2.dat"), expected);
        QVERIFY(messages->entries.isEmpty());
        QVERIFY(!Shown(form->Calculating));
        QVERIFY(Shown(form->Finished));
        QCOMPARE(RunAborted, FlagLowered);

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QCOMPARE(MessageTexts(), QStringList{kFileExistsMessage});
        QCOMPARE(FileBytes("Vorlane_3_2.dat"), expected);
        QVERIFY(Shown(form->Finished));
        QVERIFY(!Shown(form->Label27));
    }

    // A file that cannot be created (a folder of that name) fails the run:
    // the generator's warning, "Aborted", and the folder is left alone.
    void failedRunShowsTheWarningAndAborted() {
        QVERIFY(QDir().mkdir("Vorlane_3_2.dat"));
        EnterTableOrder(*form, "3", "2");

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QCOMPARE(MessageTexts(), QStringList{"WARNING! \n\r\n\rBackward Recursion for Gaunt Coefficients failed "
                                             "(eps>10e-5)! \n\rProcess aborted! \n\r"});
        QVERIFY(Shown(form->Label27));
        QVERIFY(!Shown(form->Finished) && !Shown(form->Calculating));
        QVERIFY(QFileInfo("Vorlane_3_2.dat").isDir());
    }

    void resetDuringARunStopsItAndLeavesNoFile() {
        EnterTableOrder(*form, "20", "20");
        const auto trigger =
            WhenRunWrites("Vorlane_20_20.dat", [this] { QTest::mouseClick(form->ResetButton, Qt::LeftButton); });

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QVERIFY(!trigger->isActive());  // Reset ran inside the run
        QVERIFY(!QFileInfo::exists("Vorlane_20_20.dat"));
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(Shown(form->Label27));
        QVERIFY(!Shown(form->Finished) && !Shown(form->Calculating));
        QCOMPARE(RunAborted, FlagRaised);
        QVERIFY(messages->entries.isEmpty());  // a stop on request is silent
        QCOMPARE(Focus(), form->WiscombeNumber);

        // "Aborted" stays through a Reset and a mode change ...
        QTest::mouseClick(form->ResetButton, Qt::LeftButton);
        QTest::keyClick(form->JvxSlider1, Qt::Key_Left);
        QTest::keyClick(form->JvxSlider1, Qt::Key_Right);
        QVERIFY(Shown(form->Label27));
        // ... until the next Start, even a refused one.
        QTest::mouseClick(form->StartButton, Qt::LeftButton);
        QVERIFY(!Shown(form->Label27));
        QCOMPARE(MessageTexts(), QStringList{kEntryMessage});
    }

    void clickArrivingFromOutsideDuringARunStopsIt() {
        // Input from the display reaches the window from another thread and
        // waits in the message loop; the run's next message pump handles it.
        EnterTableOrder(*form, "20", "20");
        const auto trigger = WhenRunWrites("Vorlane_20_20.dat", [this] {
            std::thread([this] {
                QMetaObject::invokeMethod(form->ResetButton, &QPushButton::click, Qt::QueuedConnection);
            }).join();
        });

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QVERIFY(!trigger->isActive());
        QVERIFY(!QFileInfo::exists("Vorlane_20_20.dat"));
        QVERIFY(Shown(form->Label27));
        QCOMPARE(RunAborted, FlagRaised);
        QVERIFY(form->WiscombeNumber->text().isEmpty());  // Reset ran
    }

    void sliderMovedToSingleModeDuringARunLetsItFinish() {
        const QByteArray expected = KernelTableBytes(4, 3);
        EnterTableOrder(*form, "4", "3");
        const auto trigger =
            WhenRunWrites("Vorlane_4_3.dat", [this] { QTest::keyClick(form->JvxSlider1, Qt::Key_Left); });

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QVERIFY(!trigger->isActive());
        QCOMPARE(FileBytes("Vorlane_4_3.dat"), expected);
        QVERIFY(Shown(form->Finished));
        QCOMPARE(form->JvxSlider1->position(), 0);
        QVERIFY(form->Value_n->isEnabled() && !form->WiscombeNumber->isEnabled());
        QVERIFY(form->WiscombeNumber->text().isEmpty() && form->Filename->text().isEmpty());
        QCOMPARE(form->Edit1->text(), QStringLiteral("3"));
        QCOMPARE(Focus(), form->Value_n);
    }

    // A second Start inside the run's message pump runs a nested request;
    // with the same N and n it finds the first run's file in progress (it has
    // no name on disk yet) and is refused as for an existing file.
    void startPressedDuringARunRunsNested() {
        const QByteArray expected = KernelTableBytes(4, 2);
        EnterTableOrder(*form, "4", "2");
        bool nestedEnded = false;
        const auto trigger = WhenRunWrites("Vorlane_4_2.dat", [&] {
            QTest::mouseClick(form->StartButton, Qt::LeftButton);
            nestedEnded = Shown(form->Finished);
        });

        QTest::mouseClick(form->StartButton, Qt::LeftButton);

        QVERIFY(nestedEnded);
        QCOMPARE(MessageTexts(), QStringList{kFileExistsMessage});
        QCOMPARE(FileBytes("Vorlane_4_2.dat"), expected);
        QVERIFY(Shown(form->Finished) && !Shown(form->Label27) && !Shown(form->Calculating));
    }

    void startWhileStopRaisedByAnEarlierResetRunsNormally() {
        QTest::mouseClick(form->ResetButton, Qt::LeftButton);
        QCOMPARE(StopRequest, FlagRaised);
        EnterTableOrder(*form, "2", "1");
        QTest::mouseClick(form->StartButton, Qt::LeftButton);
        QCOMPARE(FileBytes("Vorlane_2_1.dat").size(), 360);
        QVERIFY(Shown(form->Finished));
    }

    // The slider's handler runs after every movement by the user, also one
    // that leaves the position as it was, and never when the program sets it.
    void sliderHandlerRunsForEveryUserMovementOnly() {
        form->Edit1->setText(QStringLiteral("7"));
        form->ResultValue->setText(QStringLiteral("1.0000000000E+000"));
        QTest::keyClick(form->JvxSlider1, Qt::Key_End);
        QCOMPARE(Focus(), form->WiscombeNumber);
        QVERIFY(form->ResultValue->text().isEmpty());
        QVERIFY(!form->Value_p->isEnabled());

        // Right while already in position 1: the edits are cleared again.
        form->Value_n->setText(QStringLiteral("5"));
        form->Finished->show();
        form->Edit1->setFocus();
        QTest::keyClick(form->JvxSlider1, Qt::Key_Right);
        QVERIFY(form->Value_n->text().isEmpty());
        QCOMPARE(Focus(), form->WiscombeNumber);
        QVERIFY(!Shown(form->Finished));

        // Back to single mode with the mouse: n survives the round trip.
        form->WiscombeNumber->setText(QStringLiteral("9"));
        QTest::mouseClick(form->JvxSlider1, Qt::LeftButton, {}, QPoint(20, 12));
        QCOMPARE(form->JvxSlider1->position(), 0);
        QVERIFY(form->WiscombeNumber->text().isEmpty() && !form->WiscombeNumber->isEnabled());
        QCOMPARE(form->Edit1->text(), QStringLiteral("7"));
        QCOMPARE(Focus(), form->Value_n);

        // Set by the program: nothing else changes.
        form->JvxSlider1->setPosition(1);
        QVERIFY(form->Value_n->isEnabled() && !form->WiscombeNumber->isEnabled());
        QCOMPARE(Focus(), form->Value_n);
    }

    // The activation handler belongs to the first activation only: later
    // ones (for instance when a message box closes) leave slider and focus.
    void activationHandlerRunsOnlyOnce() {
        QTest::keyClick(form->JvxSlider1, Qt::Key_Right);
        form->Edit1->setFocus();
        QWidget other;
        QVERIFY(ShowAndActivate(*form));  // no-op on the already active window
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(form->JvxSlider1->position(), 1);
        QVERIFY(form->WiscombeNumber->isEnabled());
        QCOMPARE(Focus(), form->Edit1);
    }

    void resetClearsEveryEditAndFocusesByMode() {
        SetIndices("1", "0", "1", "0", "2");
        form->ResultValue->setText("x");
        form->Finished->show();
        form->Calculating->show();
        form->Value_p->setFocus();
        QTest::mouseClick(form->ResetButton, Qt::LeftButton);
        for (QLineEdit* e : form->findChildren<QLineEdit*>()) QVERIFY(e->text().isEmpty());
        QVERIFY(!Shown(form->Finished) && !Shown(form->Calculating));
        QCOMPARE(Focus(), form->Value_n);
        QCOMPARE(StopRequest, FlagRaised);
        QCOMPARE(form->JvxSlider1->position(), 0);
        QVERIFY(form->Value_p->isEnabled());
    }
};

QTEST_MAIN(CalculatorWindowTest)
#include "calculator_window_test.moc"
