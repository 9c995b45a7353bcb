#include "tessaly_form.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include <gaunt/platform/free_space.h>
#include <gaunt/platform/handler_guard.h>
#include <gaunt/platform/message_pump.h>
#include <gaunt/platform/message_service.h>
#include <gaunt/positions/position_file.h>
#include <gaunt/platform/str_to_int.h>
#include <gaunt/platform/window_placement.h>

using gaunt::platform::FreeSpaceOf;
using gaunt::platform::MessageService;
using gaunt::platform::PlaceOnScreen;
using gaunt::platform::RunGuarded;
using gaunt::platform::ProcessMessages;
using gaunt::platform::DefaultMessageService;
using gaunt::platform::TryStrToInt;

namespace {

// Liberation Sans is metrically compatible with Arial and stands in for MS
// Sans Serif as well. Sizes are character heights in pixels.
QFont Font(int pixels) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

constexpr int OuterLeft = 387, OuterTop = 107, OuterWidth = 209, OuterHeight = 236;

}  // namespace

TForm1::TForm1() : TForm1(DefaultMessageService()) {}

TForm1::TForm1(MessageService& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      messages_(messages),
      freeSpace_(FreeSpaceOf) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Position Matrix Files"));
    setFont(Font(11));
    SetBackground(this, QColor(0, 128, 128));
    // Until the frame is known, the outer size stands for the client size.
    setGeometry(OuterLeft, OuterTop, OuterWidth, OuterHeight);
    // Child widgets without a tooltip of their own pass the request up, so
    // this one shows wherever the pointer rests over the window.
    setToolTip(
        QStringLiteral("This calculation is only necessary if new Gaunt coefficients are "
                       "computed to find their positions in the files."));

    Label2 = new QLabel(QStringLiteral("Calculation of the Position Matrix Files"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Designed as 16, 8; 168 x 44: two lines of 19-pixel Arial. Liberation
    // Sans sets "Position Matrix Files" 2 pixels wider than that, so the box
    // grows by 4 pixels on each side around the same centre to keep the
    // heading on two lines.
    Label2->setGeometry(12, 8, 176, 44);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setFont(Font(19));
    {
        QPalette palette = Label2->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
        Label2->setPalette(palette);
    }

    Label1 = new QLabel(QStringLiteral("Max. Wiscombe Number:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(2, 66, 148, 16);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(Font(13));
    SetBackground(Label1, QColor(192, 220, 192));

    JvEdit1 = new QLineEdit(QStringLiteral("20"), this);
    JvEdit1->setObjectName(QStringLiteral("JvEdit1"));
    JvEdit1->setGeometry(152, 64, 41, 21);
    JvEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Button1 = new QPushButton(QStringLiteral("Calculate Files"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 96, 185, 49);
    Button1->setFont(Font(16));

    Button2 = new QPushButton(QStringLiteral("Close"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(8, 152, 185, 49);
    Button2->setFont(Font(16));

    setTabOrder(Button1, JvEdit1);
    setTabOrder(JvEdit1, Button2);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (outerSizeApplied_) return;
    outerSizeApplied_ = true;
    // 209 x 236 is the size with the window frame; the frame is known only
    // once the window is shown. The designed place, or on a screen too small
    // for it, moved to fit.
    const QRect frame = frameGeometry();
    const int extraWidth = frame.width() - width();
    const int extraHeight = frame.height() - height();
    resize(OuterWidth - extraWidth, OuterHeight - extraHeight);
    PlaceOnScreen(*this, QPoint(OuterLeft, OuterTop));
}

void TForm1::Button1Click() {
    RunGuarded(messages_, [this] { Run(); });
}

void TForm1::Button2Click() { close(); }

void TForm1::SetFreeSpaceSource(FreeSpaceSource source) { freeSpace_ = std::move(source); }

void TForm1::Run() {
    Button1->setEnabled(false);
    Button1->setText(QStringLiteral("Calculating"));
    ProcessMessages();  // once, so that the change is painted

    std::int32_t N = 0;
    if (const auto value = TryStrToInt(JvEdit1->text().toStdString())) {
        N = *value;
    } else {
        messages_.ShowMessage(QStringLiteral("This is not a valid value! Must be an integer!"));
    }

    try {
        // Like the 32-bit refusal: before anything is written, rather than
        // filling the disk and stopping at the file that no longer fits.
        try {
            gaunt::positions::CheckPositionRun(N, [this] { return freeSpace_(std::filesystem::path(".")); });
        } catch (const gaunt::positions::ENotEnoughSpace& e) {
            // The figures as the user reads numbers: "11.378.688" in German,
            // "11,378,688" in English, plain digits where the locale has no
            // grouping.
            const QLocale locale;
            const auto figure = [&](std::uint64_t bytes) {
                return locale.toString(static_cast<qulonglong>(bytes)).toStdString();
            };
            throw gaunt::platform::Exception(
                gaunt::positions::PositionSpaceMessage(e.N(), figure(e.needed()), figure(e.available())));
        }
        gaunt::positions::WritePositionFiles(N);
    } catch (...) {
        // The run stopped (existing file, refused N, not enough space or a
        // failed write, whose file never got its name): the user may try
        // again; the caption stays "Calculating" to show where the run
        // stopped.
        Button1->setEnabled(true);
        throw;
    }
    Button1->setEnabled(true);
    Button1->setText(QStringLiteral("Finished"));
}
