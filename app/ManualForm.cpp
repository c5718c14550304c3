#include "ManualForm.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kOuterWidth = 540;  // frame included, set at every show
}

TForm4::TForm4(QWidget* owner)
    : TDialogForm(owner, "Form4", tr("Manual"), EFill::AtEveryShow) {
  // Sizeable, only a close box in the title bar, above other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setModal(false);
  resize(1003, 396);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The text takes the focus, and the arrows, PgUp, PgDn, Ctrl+Home and
  // Ctrl+End move through it.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setFocusPolicy(Qt::StrongFocus);
  // Tab stops every eight average characters, as in a plain text control.
  Memo1->setTabStopDistance(QFontMetricsF(font()).averageCharWidth() * 8);
  Memo1->setPlainText(ManualLines().join(u'\n'));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

void TForm4::hideEvent(QHideEvent* event) {
  TDialogForm::hideEvent(event);
  if (!event->spontaneous()) WidthPending = false;
}

void TForm4::FormShow() {
  // The outer width includes the window frame, which a window manager adds
  // only after the window is mapped: until the frame is known the width is
  // set again each time the window system moves or frames the window.
  const int frame = frameGeometry().width() - geometry().width();
  resize(kOuterWidth - frame, height());
  CentreOnOwner();
  Memo1->setFocus();
  WidthPending = frame == 0;
  // Some window managers frame the window without moving or resizing the
  // client: look for the frame a few times more, for two seconds at most.
  for (int delay = 50; WidthPending && delay <= 2000; delay *= 2)
    QTimer::singleShot(delay, this, [this] { ApplyFrameWidth(); });
}

void TForm4::ApplyFrameWidth() {
  if (!WidthPending) return;
  const int frame = frameGeometry().width() - geometry().width();
  if (frame <= 0) return;
  WidthPending = false;
  resize(kOuterWidth - frame, height());
  CentreOnOwner();
}

void TForm4::CentreOnOwner() {
  // Centred on the main window once its width is set, the frame included
  // where it is known: Qt centres the window at the designed 1003 pixels,
  // before FormShow narrows it.
  const QWidget* owner = parentWidget();
  if (!owner) return;
  // move() places a window's frame; the outer width is kOuterWidth whether
  // the frame is known yet or not.
  const int height = frameGeometry().height();
  const QPoint centre = owner->frameGeometry().center();
  move(centre.x() - (kOuterWidth - 1) / 2, centre.y() - (height - 1) / 2);
}

bool TForm4::event(QEvent* event) {
  const bool handled = TDialogForm::event(event);
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
      event->type() == QEvent::Expose)
    ApplyFrameWidth();
  return handled;
}

QStringList TForm4::ManualLines() {
  // One text, so that each language has the lines it needs; lines that
  // begin with a tab are indented.
  return tr("Squarewise\n"
            "\n"
            "What it does\n"
            "- Turns a text into a QR Code symbol and shows it in the window.\n"
            "- Copies the symbol to the clipboard as an image.\n"
            "- Saves the symbol as a BMP, PNG or SVG file.\n"
            "- Prints the symbol at a chosen size and place on the page, with a print preview.\n"
            "\n"
            "How to use it\n"
            "(1) Choose Configure -> Set Data... and set:\n"
            "\ta) Data: the text.\n"
            "\tb) Version: Auto for the smallest symbol that holds the text, or 1 to 40.\n"
            "\tc) EC Quality: the error correction level, L, M, Q or H (H recovers the most "
            "damage, L holds the most data).\n"
            "\td) Multiplier: how many screen and image pixels a module takes.\n"
            "\te) Character set: the system code page, or UTF-8 with ECI, which holds every "
            "character and which phones read right.\n"
            "\tf) Smallest symbol (mixed modes): segments of numeric, alphanumeric and byte mode "
            "(and Kanji mode in a Japanese code page) for the smallest symbol, in place of one "
            "mode for the whole text.\n"
            "(2) Click OK: the symbol appears in the window. When characters of the text are not "
            "in the code page, you are asked first whether to use UTF-8 or to keep \"?\" in "
            "their place. When the text does not fit, the message says which version it needs.\n"
            "(3) Use the symbol in any of these ways:\n"
            "\t- To copy it to the clipboard, choose Edit -> Copy.\n"
            "\t- To save it as a file, choose File -> Export File... and the BMP, PNG or SVG "
            "type. The file records the size it prints at, from Module/inch.\n"
            "\t- To print it, choose File -> Print...: Module/inch sets its size, the nine "
            "buttons its place on the page, and Offset moves it by millimetres. Preview... and "
            "File -> Print Preview... show the page first; File -> Page Setup... chooses the "
            "printer and the paper.\n"
            "(4) Configure -> Information shows the version, the mode, the size, the score of "
            "each mask and the mask chosen.\n"
            "\n"
            "Notes\n"
            "The symbols are QR Code model 2 symbols of JIS X 0510:2018 (ISO/IEC 18004), "
            "versions 1 to 40.\n"
            "(1) The data is always a text; binary data cannot be encoded.\n"
            "(2) Unless Smallest symbol is chosen, one mode (numeric, alphanumeric or 8-bit "
            "byte) is chosen from the text and encodes all of it.\n"
            "(3) Structured append (one text over several symbols) is not offered.\n"
            "(4) The text and the settings are kept from one run to the next in "
            "Documents/Squarewise/config.txt.")
      .split(u'\n');
}
