#include "main_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/platform/auto_select_edit.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/platform/float_format.h>
#include <gaunt/platform/handler_guard.h>
#include <gaunt/platform/message_pump.h>
#include <gaunt/platform/message_service.h>
#include "table_request.h"
#include <gaunt/platform/two_position_slider.h>
#include <gaunt/platform/window_placement.h>

using gaunt::kernel::GauntByRecursion;
using gaunt::kernel::FlagLowered;
using gaunt::kernel::FlagRaised;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::platform::AutoSelectEdit;
using gaunt::platform::FormatExponent;
using gaunt::platform::MessageService;
using gaunt::platform::PlaceOnScreen;
using gaunt::platform::RunGuarded;
using gaunt::platform::WaitWithMessages;
using gaunt::platform::MessagePump;
using gaunt::platform::TwoPositionSlider;

std::int32_t StopRequest = FlagLowered;
std::int32_t RunAborted = FlagLowered;

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kGrayText(0x60, 0x60, 0x60);

// Arial and MS Sans Serif are not found everywhere; Liberation Sans has
// the same metrics as Arial and keeps the designed layout.
QFont DesignFont(const QString& family, int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont Arial(int pixels, bool bold = false) { return DesignFont(QStringLiteral("Arial"), pixels, bold); }

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A label that sizes itself to its text, like an auto-sized designer label.
QLabel* SmallLabel(QWidget* parent, const QString& text, int left, int top, const QFont& font,
                   const QColor& colour = Qt::black) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    SetTextColour(label, colour);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A word-wrapped label, centred both ways within its designed box.
QLabel* BoxLabel(QWidget* parent, const char* name, const QString& text, const QRect& box, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(box);
    return label;
}

// The indices nu and mu. The window's design draws them as the Latin "n" and
// "m" in the Symbol face, which this platform does not have; in the Latin
// faces of the other labels a small Greek nu is a Latin v. DejaVu Serif gives
// nu its round, cursive foot and mu its descender, so at 11 and 13 pixels
// neither can be read as v or u.
const QString kGreekFamily = QStringLiteral("DejaVu Serif");

bool IsGreek(QChar c) { return c.unicode() >= 0x0370 && c.unicode() <= 0x03FF; }

// A line of text from (left, top) whose Greek letters are labels of their own
// in the Greek face; the Latin stretches between them keep `latin`. The
// pieces follow one another on one baseline, the baseline a single label of
// `latin` at (left, top) would have.
void TextLine(QWidget* parent, const QString& text, int left, int top, const QFont& latin,
              const QColor& colour = Qt::black) {
    QFont greek(kGreekFamily);
    greek.setPixelSize(latin.pixelSize());
    greek.setBold(latin.bold());
    const int baseline = top + QFontMetrics(latin).ascent();
    int x = left;
    int inkEnd = left;
    for (qsizetype start = 0; start < text.size();) {
        const bool greekRun = IsGreek(text[start]);
        qsizetype end = start;
        while (end < text.size() && IsGreek(text[end]) == greekRun) ++end;
        const QFont& font = greekRun ? greek : latin;
        const QFontMetrics metrics(font);
        const QString piece = text.mid(start, end - start);
        // Two faces do not kern against each other: where a glyph would share
        // a pixel column with the one before it (a minus sign before nu), it
        // moves on just far enough.
        const QRect ink = metrics.tightBoundingRect(piece);
        if (start > 0) x = std::max(x, inkEnd + 1 - ink.left());
        SmallLabel(parent, piece, x, baseline - metrics.ascent(), font, colour);
        inkEnd = x + ink.right();
        // The advance, not the label's width: that leaves out trailing blanks.
        x += metrics.horizontalAdvance(piece);
        start = end;
    }
}

QFrame* Panel(QWidget* parent, const char* name, const QRect& box) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kButtonFace);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    panel->setGeometry(box);
    return panel;
}

AutoSelectEdit* Edit(QWidget* parent, const char* name, const QRect& box) {
    auto* edit = new AutoSelectEdit(parent);
    edit->setObjectName(name);
    // The designed edits are only 21 pixels high and the result edit holds
    // 17 characters in 113 pixels: no extra inner padding.
    edit->setTextMargins(-1, 0, -1, 0);
    edit->setGeometry(box);
    // A disabled edit (N and n in single mode, the indices in table mode)
    // shows its text in a grey for disabled text on the face colour, not in
    // Qt's light grey of about 1.6:1. The grey is a little darker than the
    // platform's #6D6D6D (4.5:1 as a flat colour): anti-aliased 11-pixel
    // digits never reach their full colour, and drawn they still make 5:1.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, kButtonFace);
    palette.setColor(QPalette::Disabled, QPalette::Text, kGrayText);
    edit->setPalette(palette);
    return edit;
}

// The field of a value the program writes for the user to read and copy
// (the result, the file name): it keeps the grey of a field that takes no
// input, but its text is drawn in the normal text colour, it can be selected
// with the mouse and copied (Ctrl+C, context menu), and Tab passes over it.
AutoSelectEdit* ReadOnlyField(QWidget* parent, const char* name, const QRect& box) {
    AutoSelectEdit* edit = Edit(parent, name, box);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Active, QPalette::Base, kButtonFace);
    palette.setColor(QPalette::Inactive, QPalette::Base, kButtonFace);
    edit->setPalette(palette);
    return edit;
}

QLabel* StatusLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour) {
    QLabel* label = SmallLabel(parent, text, 80, 224, Arial(16, true), colour);
    label->setObjectName(name);
    label->hide();
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QRect& box) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(Arial(13));
    button->setGeometry(box);
    // Enter on a focused button presses that button, as on the designed form.
    button->setAutoDefault(true);
    return button;
}

const QString kNu = QStringLiteral("\u03BD");
const QString kMu = QStringLiteral("\u03BC");

}  // namespace

TForm1::TForm1(MessageService& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      messages_(messages) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Calculation of the Gaunt Coefficients for Multisphere Scattering"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kTeal);
    setPalette(palette);
    setAutoFillBackground(true);
    setGeometry(140, 62, 639, 453);
    setFixedSize(639, 453);

    BuildControls();
    SetTabOrder();
    ConnectHandlers();
}

void TForm1::BuildControls() {
    Headline = BoxLabel(this, "Headline",
                        QStringLiteral("Calculation of Gaunt Coefficients for Light Scattering "
                                       "Experiments with Agglomerates of Spheres"),
                        QRect(34, 8, 571, 54), Arial(24));
    SetTextColour(Headline, kYellow);

    JvxSlider1 = new TwoPositionSlider(this);
    JvxSlider1->setObjectName(QStringLiteral("JvxSlider1"));
    JvxSlider1->setGeometry(128, 64, 385, 25);

    // Single mode.
    Panel1 = Panel(this, "Panel1", QRect(16, 97, 265, 265));
    EnterSingle =
        BoxLabel(Panel1, "EnterSingle", QStringLiteral("Calculation of one Gaunt Coefficient with predefined values"),
                 QRect(8, 8, 248, 36), Arial(16));
    SmallLabel(Panel1, QStringLiteral("n="), 12, 67, Arial(13));
    Value_n = Edit(Panel1, "Value_n", QRect(32, 64, 57, 21));
    SmallLabel(Panel1, QStringLiteral("m="), 154, 67, Arial(13));
    Value_m = Edit(Panel1, "Value_m", QRect(176, 64, 57, 21));
    TextLine(Panel1, kNu + QStringLiteral("="), 12, 107, Arial(13));
    Value_nu = Edit(Panel1, "Value_nu", QRect(32, 104, 57, 21));
    TextLine(Panel1, kMu + QStringLiteral("="), 156, 107, Arial(13));
    Value_mu = Edit(Panel1, "Value_mu", QRect(176, 104, 57, 21));
    SmallLabel(Panel1, QStringLiteral("p="), 84, 147, Arial(13));
    Value_p = Edit(Panel1, "Value_p", QRect(104, 144, 57, 21));

    const QFont noteFont = Arial(11);
    TextLine(Panel1, QStringLiteral("NOTE! All values must be integers, n and ") + kNu + QStringLiteral(" >=0,"), 8,
             168, noteFont, kRed);
    TextLine(Panel1,
             QStringLiteral("m, ") + kMu + QStringLiteral(" in the range of [-n ,-") + kNu + QStringLiteral("; +n,+") +
                 kNu + QStringLiteral("]"),
             8, 182, noteFont, kRed);

    Panel2 = Panel(Panel1, "Panel2", QRect(8, 200, 249, 58));
    // The serif mu and nu are each a pixel wider than in a sans face; the line
    // starts 2 pixels further left so that it still ends before the edit.
    TextLine(Panel2, QStringLiteral("Result: a(m,n,") + kMu + QStringLiteral(",") + kNu + QStringLiteral(",p)="), 6, 23,
             Arial(13));
    ResultValue = ReadOnlyField(Panel2, "ResultValue", QRect(130, 20, 113, 21));

    // Table mode.
    Panel3 = Panel(this, "Panel3", QRect(360, 97, 265, 265));
    Label21 = BoxLabel(Panel3, "Label21",
                       QStringLiteral("Calculation of all possible Gaunt Coefficients with known "
                                      "Number of Wiscombe Iterations"),
                       QRect(8, 8, 242, 54), Arial(16));
    QLabel* wiscombe = SmallLabel(Panel3, QStringLiteral("Wiscombe Number N="), 0, 91, Arial(13));
    wiscombe->move(204 - wiscombe->width(), 91);
    WiscombeNumber = Edit(Panel3, "WiscombeNumber", QRect(208, 88, 25, 21));
    QLabel* split = SmallLabel(Panel3, QStringLiteral("Splitted Value (Range 1-->N) n="), 0, 131, Arial(13));
    split->move(204 - split->width(), 131);
    Edit1 = Edit(Panel3, "Edit1", QRect(208, 128, 25, 21));
    SmallLabel(Panel3, QStringLiteral("Data will be saved to a file named:"), 32, 164, Arial(13));
    Filename = ReadOnlyField(Panel3, "Filename", QRect(32, 184, 201, 21));
    SmallLabel(Panel3, QStringLiteral("Messages:"), 8, 227, Arial(13));
    Calculating = StatusLabel(Panel3, "Calculating", QStringLiteral("Calculating..."), kLime);
    Finished = StatusLabel(Panel3, "Finished", QStringLiteral("Finished"), kRed);
    Label27 = StatusLabel(Panel3, "Label27", QStringLiteral("Aborted"), kRed);

    StartButton = Button(this, "StartButton", QStringLiteral("Start Calculation"), QRect(232, 384, 161, 33));
    StartButton->setDefault(true);
    ResetButton = Button(this, "ResetButton", QStringLiteral("Reset"), QRect(400, 384, 161, 33));
    CloseButton = Button(this, "CloseButton", QStringLiteral("Close Program"), QRect(16, 400, 137, 33));
}

void TForm1::SetTabOrder() {
    const QList<QWidget*> order{StartButton, CloseButton,    ResultValue, Value_n, Value_m,    Value_nu,   Value_mu,
                                Value_p,     WiscombeNumber, Filename,    Edit1,   JvxSlider1, ResetButton};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::ConnectHandlers() {
    connect(StartButton, &QPushButton::clicked, this, [this] {
        ++startRequestsRunning_;
        Guarded(&TForm1::StartButtonClick);
        --startRequestsRunning_;
        if (startRequestsRunning_ == 0 && closeWhenIdle_) {
            closeWhenIdle_ = false;
            close();
        }
    });
    connect(ResetButton, &QPushButton::clicked, this, [this] { Guarded(&TForm1::ResetButtonClick); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { Guarded(&TForm1::CloseButtonClick); });
    connect(JvxSlider1, &TwoPositionSlider::changed, this, [this] { Guarded(&TForm1::JvxSlider1Changed); });
}

void TForm1::Guarded(void (TForm1::*handler)()) {
    RunGuarded(messages_, [this, handler] { (this->*handler)(); });
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Qt activates the window again whenever a modal box closes; the
    // activation handler belongs to the first activation after start-up only,
    // or it would reset the slider and take the focus the request just placed.
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        Guarded(&TForm1::FormActivate);
    }
    return handled;
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // (140, 62) is the place of the window's outer corner; the frame is
    // known only once the window is shown.
    PlaceOnScreen(*this, QPoint(140, 62));
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Enter that no focused control used (an edit, the slider) starts the
    // request, as the default button of the designed form does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        StartButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::FormActivate() {
    JvxSlider1->setPosition(0);
    WiscombeNumber->setEnabled(false);
    Edit1->setEnabled(false);
    Value_n->setFocus();
}

void TForm1::StartButtonClick() {
    StopRequest = FlagLowered;
    RunAborted = FlagLowered;
    Finished->hide();
    Label27->hide();
    if (JvxSlider1->position() != 0) {
        TableModeRequest();
        return;
    }
    SingleModeRequest();
}

void TForm1::SingleModeRequest() {
    const std::string n = Value_n->text().toStdString();
    const std::string m = Value_m->text().toStdString();
    const std::string nu = Value_nu->text().toStdString();
    const std::string mu = Value_mu->text().toStdString();
    const std::string p = Value_p->text().toStdString();
    const auto checked = CheckSingleRequest(IndexTexts{n, m, nu, mu, p});

    if (const auto* refusal = std::get_if<IndexRefusal>(&checked)) {
        messages_.ShowMessage(QString::fromStdString(refusal->message));
        AutoSelectEdit* const fields[] = {Value_n, Value_m, Value_nu, Value_mu, Value_p};
        fields[static_cast<int>(refusal->field)]->setFocus();
        return;
    }
    const GauntIndices& i = std::get<GauntIndices>(checked);

    Calculating->show();
    WaitWithMessages(1);
    // The recursion still runs first, so that its arithmetic faults reach the
    // error display as before: orders it cannot reach keep its overflow message.
    const long double recursion = GauntByRecursion(i.m, i.n, i.mu, i.nu, i.p);
    // The value shown is the correctly rounded coefficient. Above the
    // evaluator's degrees the recursion returns only where the expansion has
    // no such term (its factorials overflow from degree 878 on), and there
    // its +0 is exact.
    const bool beyondEvaluator =
        i.n > gaunt::correctly_rounded::MaxDegree || i.nu > gaunt::correctly_rounded::MaxDegree;
    const long double x =
        beyondEvaluator ? recursion : gaunt::correctly_rounded::Coefficient(i.m, i.n, i.mu, i.nu, i.p);
    QString text = QString::fromStdString(FormatExponent(x, '.'));
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    ResultValue->setText(text);
    Calculating->hide();
    Finished->show();
}

void TForm1::TableModeRequest() {
    if (JvxSlider1->position() != 1) return;

    const auto checked = CheckTableRequest(WiscombeNumber->text().toStdString(), Edit1->text().toStdString());
    if (const auto* refusal = std::get_if<std::string>(&checked)) {
        messages_.ShowMessage(QString::fromStdString(*refusal));
        WiscombeNumber->setFocus();
        return;
    }
    const TableOrder order = std::get<TableOrder>(checked);

    const std::string fileName = RequestFileName(order.N, order.n);
    Filename->setText(QString::fromStdString(fileName));
    Calculating->show();
    WaitWithMessages(1);

    // Once per group: whatever is pending then is handled, without a round
    // trip through the message loop when nothing is.
    MessagePump pump;
    const TableRunHost host{
        [&pump] { pump.ProcessPending(); },
        [this](const std::string& text) { messages_.ShowMessage(QString::fromStdString(text)); },
        &StopRequest,
        &RunAborted,
    };
    WriteCoefficientFile(order.N, order.n, fileName, host);

    Calculating->hide();
    if (RunAborted != FlagLowered)
        Label27->show();
    else
        Finished->show();
}

void TForm1::JvxSlider1Changed() {
    if (JvxSlider1->position() == 1) {
        WiscombeNumber->setEnabled(true);
        Edit1->setEnabled(true);
        WiscombeNumber->setFocus();
        for (AutoSelectEdit* edit : {Value_n, Value_m, Value_nu, Value_mu, Value_p}) {
            edit->clear();
            edit->setEnabled(false);
        }
        ResultValue->clear();
    } else {
        WiscombeNumber->setEnabled(false);
        Edit1->setEnabled(false);
        WiscombeNumber->clear();
        Filename->clear();
        Value_n->setEnabled(true);
        Value_n->setFocus();
        for (AutoSelectEdit* edit : {Value_m, Value_nu, Value_mu, Value_p}) edit->setEnabled(true);
    }
    Finished->hide();
    Calculating->hide();
}

void TForm1::ResetButtonClick() {
    StopRequest = FlagRaised;
    Calculating->hide();
    Finished->hide();
    for (AutoSelectEdit* edit :
         {Value_p, Value_m, Value_n, Value_mu, Value_nu, ResultValue, Filename, WiscombeNumber, Edit1})
        edit->clear();
    if (JvxSlider1->position() == 0)
        Value_n->setFocus();
    else
        WiscombeNumber->setFocus();
}

void TForm1::CloseButtonClick() {
    StopRequest = FlagRaised;
    // Only hides the window and asks the application to quit; the window
    // itself lives until the message loop has ended, so a table run whose
    // stack still uses it can finish its stop safely. During a run the
    // window stays until the run has stopped (closeEvent).
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A table run goes on inside its Start request when the window is closed
    // through the title bar, the system menu or Alt+F4 (no stop request is
    // raised). Hiding the window then would leave the run out of reach of
    // Reset and Close; so the window stays, working, until the request has
    // returned, and closes then, which ends the program.
    if (startRequestsRunning_ > 0) {
        closeWhenIdle_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
