// Vorlane's Greek indices on screen: every nu and mu of the window is a real
// Greek letter in a label of its own, drawn in DejaVu Serif (whose nu cannot
// pass for a Latin v), sitting on the baseline of the Latin text around it at
// the designed place of that text, and no line runs into the control after it.
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <memory>

#include <gaunt/platform/auto_select_edit.h>
#include "main_window.h"
#include <gaunt/platform/message_service.h>
#include "window_test_support.h"

using gaunt::platform::RecordingMessageService;

namespace {

const QString kNu = QStringLiteral("\u03BD");
const QString kMu = QStringLiteral("\u03BC");
const QString kGreekFamily = QStringLiteral("DejaVu Serif");

bool HasGreek(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0370 && c.unicode() <= 0x03FF; });
}

int Baseline(const QLabel* label) { return label->y() + QFontMetrics(label->font()).ascent(); }

}  // namespace

class CalculatorGreekTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingMessageService> messages;
    std::unique_ptr<TForm1> form;

    // The labels of `parent` whose text starts at or right of `left` and
    // before `right`, with their top within the line starting at `top`,
    // from left to right.
    QList<QLabel*> LineLabels(QWidget* parent, int left, int right, int top) const {
        QList<QLabel*> line;
        for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->isHidden() || label->x() < left || label->x() >= right) continue;
            if (label->y() + label->height() <= top || label->y() > top + 8) continue;
            line << label;
        }
        std::sort(line.begin(), line.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        return line;
    }

private slots:
    void init() {
        messages = std::make_unique<RecordingMessageService>();
        form = std::make_unique<TForm1>(*messages);
        QVERIFY(ShowAndActivate(*form));
    }
    void cleanup() {
        form.reset();
        messages.reset();
    }

    void everyGreekLetterIsALabelOfItsOwnInTheGreekFace() {
        int nus = 0;
        int mus = 0;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (!HasGreek(label->text())) continue;
            const QString text = label->text();
            QVERIFY2(text == kNu || text == kMu, qPrintable("Greek mixed with Latin text: " + text));
            (text == kNu ? nus : mus) += 1;

            const QFontInfo face(label->font());
            QCOMPARE(face.family(), kGreekFamily);
            QVERIFY2(face.exactMatch(), "DejaVu Serif is not installed (Debian package fonts-dejavu-core)");
            QVERIFY(QFontMetrics(label->font()).inFontUcs4(text.at(0).unicode()));
        }
        // nu= and mu= before their edits, nu in the note's first line, mu, nu
        // and nu in its second, mu and nu in the result line.
        QCOMPARE(nus, 5);
        QCOMPARE(mus, 3);
    }

    void greekLettersSitInTheirLines_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nextControl");  // empty: the panel's edge

        QTest::newRow("nu before its edit") << "Panel1" << 12 << 107 << kNu + "="
                                            << "Value_nu";
        QTest::newRow("mu before its edit") << "Panel1" << 156 << 107 << kMu + "="
                                            << "Value_mu";
        QTest::newRow("note, first line")
            << "Panel1" << 8 << 168 << "NOTE! All values must be integers, n and " + kNu + " >=0,"
            << "";
        QTest::newRow("note, second line")
            << "Panel1" << 8 << 182 << "m, " + kMu + " in the range of [-n ,-" + kNu + "; +n,+" + kNu + "]"
            << "";
        QTest::newRow("result line") << "Panel2" << 6 << 23 << "Result: a(m,n," + kMu + "," + kNu + ",p)="
                                     << "ResultValue";
    }

    void greekLettersSitInTheirLines() {
        QFETCH(QString, panel);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(QString, text);
        QFETCH(QString, nextControl);

        auto* parent = form->findChild<QFrame*>(panel);
        QVERIFY(parent);
        const QWidget* next = nextControl.isEmpty() ? nullptr : form->findChild<QWidget*>(nextControl);
        const int right = next ? next->x() : parent->width();

        const QList<QLabel*> line = LineLabels(parent, left, right, top);
        QVERIFY(!line.isEmpty());
        QCOMPARE(line.first()->x(), left);

        QString joined;
        const int baseline = Baseline(line.first());
        int inkEnd = left - 1;  // no ink left of the line's start
        for (const QLabel* piece : line) {
            joined += piece->text();
            QCOMPARE(Baseline(piece), baseline);
            if (!HasGreek(piece->text())) QCOMPARE(piece->y(), top);  // the Latin text stays where it was designed
            // Glyphs of neighbouring pieces must not touch.
            const QRect ink = QFontMetrics(piece->font()).tightBoundingRect(piece->text());
            QVERIFY2(piece->x() + ink.left() > inkEnd,
                     qPrintable(QStringLiteral("'%1' starts at %2, on the piece before it (ends at %3)")
                                    .arg(piece->text())
                                    .arg(piece->x() + ink.left())
                                    .arg(inkEnd)));
            inkEnd = piece->x() + ink.right();
        }
        QCOMPARE(joined, text);
        QVERIFY2(inkEnd < right, qPrintable(QStringLiteral("the line ends at %1, on %2").arg(inkEnd).arg(right)));
    }
};

QTEST_MAIN(CalculatorGreekTest)
#include "calculator_greek_test.moc"
