// The fields that show what the program computed, the result and the file
// name, as a user reads them: drawn legibly on their grey, selectable and
// copyable, yet never a stop of the Tab key and never changed by typing.
// Colours are measured on the rendered window, not taken from its palette.
#include <QClipboard>
#include <QImage>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

#include <QPushButton>

#include <gaunt/platform/auto_select_edit.h>
#include "main_window.h"
#include <gaunt/platform/message_service.h>
#include <gaunt/platform/two_position_slider.h>
#include "window_test_support.h"

using gaunt::platform::AutoSelectEdit;
using gaunt::platform::RecordingMessageService;

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines
// (WCAG 2) define them.
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct DrawnText {
    QRgb background = 0;  // the commonest colour inside the frame
    QRgb text = 0;        // the colour that stands out most from it
    int textPixels = 0;   // pixels at least half as far from the background
};

// What a field draws inside its frame.
DrawnText Measure(QWidget* field) {
    const QImage image = field->grab().toImage();
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    DrawnText drawn;
    drawn.background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    double best = 1.0;
    for (const auto& [colour, count] : counts) {
        if (const double ratio = ContrastRatio(colour, drawn.background); ratio > best) {
            best = ratio;
            drawn.text = colour;
        }
    }
    for (const auto& [colour, count] : counts)
        if (ContrastRatio(colour, drawn.background) >= 1 + (best - 1) / 2) drawn.textPixels += count;
    return drawn;
}

}  // namespace

class CalculatorFieldsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchDirectory> scratch;
    std::unique_ptr<RecordingMessageService> messages;
    std::unique_ptr<TForm1> form;

    void ComputeOneCoefficient() {
        form->Value_n->setText(QStringLiteral("3"));
        form->Value_m->setText(QStringLiteral("1"));
        form->Value_nu->setText(QStringLiteral("2"));
        form->Value_mu->setText(QStringLiteral("-1"));
        form->Value_p->setText(QStringLiteral("3"));
        QTest::mouseClick(form->StartButton, Qt::LeftButton);
        QVERIFY(!form->ResultValue->text().isEmpty());
    }
    void WriteOneTable() {
        EnterTableOrder(*form, QStringLiteral("1"), QStringLiteral("1"));
        QTest::mouseClick(form->StartButton, Qt::LeftButton);
        QCOMPARE(form->Filename->text(), QStringLiteral("Vorlane_1_1.dat"));
    }
    AutoSelectEdit* Field(const QString& name) const { return form->findChild<AutoSelectEdit*>(name); }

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
    }

    // The result and the file name keep the grey of a field that takes no
    // input (as before, when they were disabled, but then their text was
    // drawn at about 1.6:1) and draw their text at 4.5:1 or more.
    void computedValuesAreDrawnLegiblyOnGrey_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("result") << "ResultValue";
        QTest::newRow("file name") << "Filename";
    }
    void computedValuesAreDrawnLegiblyOnGrey() {
        QFETCH(QString, field);
        if (field == QStringLiteral("ResultValue"))
            ComputeOneCoefficient();
        else
            WriteOneTable();
        AutoSelectEdit* edit = Field(field);
        QCOMPARE(edit->geometry(),
                 field == QStringLiteral("ResultValue") ? QRect(130, 20, 113, 21) : QRect(32, 184, 201, 21));
        const DrawnText drawn = Measure(edit);
        QCOMPARE(QColor(drawn.background), QColor(0xF0, 0xF0, 0xF0));
        QVERIFY2(drawn.textPixels > 30, qPrintable(QString::number(drawn.textPixels)));
        const double ratio = ContrastRatio(drawn.text, drawn.background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(QColor(drawn.text).name(), QColor(drawn.background).name())
                                              .arg(ratio)));
    }

    // Selected with the mouse and copied with Ctrl+C, the value reaches the
    // clipboard whole; typing and pasting change nothing.
    void computedValuesCanBeCopiedButNotEdited_data() { computedValuesAreDrawnLegiblyOnGrey_data(); }
    void computedValuesCanBeCopiedButNotEdited() {
        QFETCH(QString, field);
        if (field == QStringLiteral("ResultValue"))
            ComputeOneCoefficient();
        else
            WriteOneTable();
        AutoSelectEdit* edit = Field(field);
        const QString value = edit->text();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // A drag across the whole field selects the value.
        const int y = edit->height() / 2;
        QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
        QTest::mouseMove(edit, QPoint(edit->width() - 2, y));
        QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 2, y));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), value);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), value);

        QTest::keyClicks(edit, QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), value);
    }

    // Fields that take no input in the current mode stay disabled, but a
    // value left in one (n keeps its text in single mode) stays legible.
    void disabledFieldsKeepTheirTextLegible() {
        EnterTableOrder(*form, QStringLiteral("20"), QStringLiteral("17"));
        QTest::keyClick(form->JvxSlider1, Qt::Key_Left);
        QVERIFY(!form->Edit1->isEnabled());
        QCOMPARE(form->Edit1->text(), QStringLiteral("17"));
        const DrawnText drawn = Measure(form->Edit1);
        QVERIFY2(drawn.textPixels > 10, qPrintable(QString::number(drawn.textPixels)));
        const double ratio = ContrastRatio(drawn.text, drawn.background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(QColor(drawn.text).name(), QColor(drawn.background).name())
                                              .arg(ratio)));
    }
};

QTEST_MAIN(CalculatorFieldsTest)
#include "calculator_fields_test.moc"
