#include "PrintForm.h"

#include <cmath>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "MainForm.h"
#include "PrintLayout.h"
#include "QRPattern.h"
#include "RadioTabFocus.h"
#include "ShowMessage.h"

const QString TForm3::kNotANumberMessage = QStringLiteral("入力は数値でなければなりません！");
const QString TForm3::kJobTitle = QStringLiteral("Squarewise");

namespace {


// The user's number format without digit grouping: a general number of up
// to 15 significant digits with the user's decimal separator (72.0 shows as
// 72, -12.5 as -12,5 in German).
QLocale UserNumberLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

QString FormatUserNumber(double value) { return UserNumberLocale().toString(value, 'g', 15); }

// A finite number in the user's format, blanks around it allowed; a group
// separator is refused so that "1.500" in German is not read as 1500.
bool ParseUserNumber(const QString& text, double& value) {
  bool ok = false;
  const double parsed = UserNumberLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// The hourglass for as long as the object lives.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { Restore(); }
  void Restore() {
    if (Active) QApplication::restoreOverrideCursor();
    Active = false;
  }

private:
  bool Active = true;
};

// Why printer cannot take a job, in words for the user.
QString PrinterFailure(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    if (printer.outputFileName().isEmpty())
      return QStringLiteral("The symbol could not be printed: no printer and no output file is "
                            "chosen. Choose one with File > Page Setup...");
    return QStringLiteral("The symbol could not be printed: the file \"%1\" could not be written.")
        .arg(QDir::toNativeSeparators(printer.outputFileName()));
  }
  return QStringLiteral("The symbol could not be printed: the printer \"%1\" did not take the job.")
      .arg(printer.printerName());
}

// One page with the dark modules filled black in printer dots; false, with
// error set, when the printer does not start or finish the job.
bool PrintPage(QPrinter& printer, const std::vector<SDotRect>& rects, QString& error) {
  printer.setDocName(TForm3::kJobTitle);
  // Without a printer or an output file Qt's PDF engine refuses the job but
  // stays active, and an active printer takes no new output file: such a
  // job is refused before it starts.
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
    error = PrinterFailure(printer);
    return false;
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = PrinterFailure(printer);
    return false;
  }
  for (const SDotRect& r : rects)
    painter.fillRect(QRect(r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0), Qt::black);
  if (!painter.end() || printer.printerState() == QPrinter::Error ||
      printer.printerState() == QPrinter::Aborted) {
    error = PrinterFailure(printer);
    return false;
  }
  return true;
}

// The message for a refused layout; empty for none.
QString LayoutRefusal(TPrintLayoutResult result, const SPrintRequest& request) {
  switch (result) {
    case TPrintLayoutResult::Ok: return QString();
    case TPrintLayoutResult::NoResolution:
      return QStringLiteral("The printer reports no resolution (%1 x %2 dots per inch); choose "
                            "another printer with File > Page Setup...")
          .arg(request.ResolutionX)
          .arg(request.ResolutionY);
    case TPrintLayoutResult::DensityNotPositive:
      return QStringLiteral("The module density must be greater than 0 modules per inch.");
    case TPrintLayoutResult::ModuleBelowOneDot:
      return QStringLiteral("At %1 modules per inch a module would be smaller than one dot of "
                            "the printer (%2 x %3 dots per inch). The module density can be at "
                            "most %4.")
          .arg(FormatUserNumber(request.Density))
          .arg(request.ResolutionX)
          .arg(request.ResolutionY)
          .arg(FormatUserNumber(MaxPrintDensity(request.ResolutionX, request.ResolutionY)));
    case TPrintLayoutResult::BeyondCoordinates:
      return QStringLiteral("The symbol would lie too far beyond the page for the printer "
                            "(module density %1, offset %2 mm, %3 mm). Use a higher module "
                            "density or smaller offsets.")
          .arg(FormatUserNumber(request.Density), FormatUserNumber(request.OffsetX),
               FormatUserNumber(request.OffsetY));
  }
  return QString();
}

}  // namespace

TForm3::TForm3(TForm1* owner) : QDialog(owner), Owner(owner) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Print"));
  QFont formFont = font();
  formFont.setPixelSize(11);
  setFont(formFont);
  setFixedSize(430, 213);
  createControls();
}

QLineEdit* TForm3::createLabeledEdit(const char* name, const QString& caption, const QRect& box,
                                     bool labelAbove) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(box);
  auto* label = new QLabel(caption, this);
  // Above: the label's bottom 3 pixels over the edit. Left: the label ends
  // 3 pixels before the edit, kept clear of the position panel.
  if (labelAbove)
    label->setGeometry(box.left(), box.top() - 16, box.width(), 13);
  else
    label->setGeometry(box.left() - 103, box.top(), 100, box.height());
  label->setAlignment(labelAbove ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(edit);
  return edit;
}

void TForm3::createPositionButtons() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(24, 16, 153, 153);
  Panel1->setFrameShape(QFrame::NoFrame);
  QPalette cream = Panel1->palette();
  cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
  Panel1->setPalette(cream);
  Panel1->setAutoFillBackground(true);

  constexpr int kPlaces[3] = {8, 69, 128};
  for (int tag = 0; tag < kPrintPositions; ++tag) {
    auto* button = new QRadioButton(Panel1);
    button->setObjectName(QStringLiteral("RadioButton%1").arg(tag + 1));
    button->setProperty("Tag", tag);
    button->setGeometry(kPlaces[tag % 3], kPlaces[tag / 3], 17, 17);
    connect(button, &QRadioButton::clicked, this, [this, button] { RadioButton1Click(button); });
    RadioButton[tag] = button;
  }
  RadioButton[4]->setChecked(true);  // the centre, as laid out
}

void TForm3::createControls() {
  LabeledEdit1 = createLabeledEdit("LabeledEdit1", QStringLiteral("Module/inch :"),
                                   QRect(288, 32, 57, 21), false);
  Label1 = new QLabel(QStringLiteral("Offset :"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(217, 91, 65, 21);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
  LabeledEdit2 = createLabeledEdit("LabeledEdit2", QStringLiteral("X [mm]"), QRect(288, 88, 57, 21),
                                   true);
  LabeledEdit3 = createLabeledEdit("LabeledEdit3", QStringLiteral("Y [mm]"), QRect(360, 88, 57, 21),
                                   true);

  createPositionButtons();
  Label2 = new QLabel(QStringLiteral("Print position"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(48, 176, 105, 17);
  Label2->setAlignment(Qt::AlignCenter);

  Button1 = new QPushButton(QStringLiteral("Print"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(224, 160, 81, 33);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(328, 160, 81, 33);
  Button2->setAutoDefault(false);

  setTabOrder(LabeledEdit1, LabeledEdit2);
  setTabOrder(LabeledEdit2, LabeledEdit3);
  setTabOrder(LabeledEdit3, RadioButton[0]);
  for (int tag = 1; tag < kPrintPositions; ++tag) setTabOrder(RadioButton[tag - 1], RadioButton[tag]);
  setTabOrder(RadioButton[kPrintPositions - 1], Button1);
  TabToCheckedButton(QList<QRadioButton*>(RadioButton, RadioButton + kPrintPositions));
  setTabOrder(Button1, Button2);

  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Filled once, when the dialog is opened: a later show (a restore after
  // minimising) keeps what the user has typed.
  if (Filled) return;
  Filled = true;
  FormShow();
}

void TForm3::FormShow() {
  // A stored position outside 0..8 checks no button here (the centre stays
  // checked as laid out) but is kept as the selection.
  if (Owner->PrPosition >= 0 && Owner->PrPosition < kPrintPositions)
    RadioButton[Owner->PrPosition]->setChecked(true);
  SelectedPosition = Owner->PrPosition;
  LabeledEdit1->setText(FormatUserNumber(Owner->MPI));
  LabeledEdit2->setText(FormatUserNumber(Owner->PrOffsetX));
  LabeledEdit3->setText(FormatUserNumber(Owner->PrOffsetY));
  LabeledEdit1->setFocus();
}

void TForm3::RadioButton1Click(QRadioButton* sender) {
  SelectedPosition = sender->property("Tag").toInt();
}

void TForm3::Button1Click() {
  int mode = 0, version = 0, moduleCount = 0;
  if (Owner->QRPattern) Owner->QRPattern->GetQRModeSize(mode, version, moduleCount);

  double density = 0.0, offsetX = 0.0, offsetY = 0.0;
  if (!ParseUserNumber(LabeledEdit1->text(), density) ||
      !ParseUserNumber(LabeledEdit2->text(), offsetX) ||
      !ParseUserNumber(LabeledEdit3->text(), offsetY)) {
    ShowMessage(this, kNotANumberMessage);
    return;
  }

  QPrinter& printer = Owner->Printer();
  SPrintRequest request;
  // A printer's logical resolution is the one its painter's coordinates use.
  request.ResolutionX = printer.logicalDpiX();
  request.ResolutionY = printer.logicalDpiY();
  request.PageWidth = printer.width();  // the printable rectangle, in dots
  request.PageHeight = printer.height();
  request.ModuleCount = moduleCount;
  request.Density = density;
  request.Position = SelectedPosition;
  request.OffsetX = offsetX;
  request.OffsetY = offsetY;
  SPrintLayout layout;
  const TPrintLayoutResult placed = ComputePrintLayout(request, layout);
  if (placed != TPrintLayoutResult::Ok) {
    ShowMessage(this, LayoutRefusal(placed, request));
    return;
  }

  TWaitCursor hourglass;
  const std::vector<SDotRect> rects =
      Owner->QRPattern ? DarkModuleDotRects(layout, *Owner->QRPattern) : std::vector<SDotRect>();
  QString error;
  if (!PrintPage(printer, rects, error)) {
    // A job that failed leaves the printer as it was before it, ready for
    // the next Page Setup and the next job.
    if (printer.printerState() == QPrinter::Active) Owner->RenewPrinter();
    hourglass.Restore();
    ShowMessage(this, error);
    return;
  }

  Owner->PrPosition = SelectedPosition;
  Owner->MPI = density;
  Owner->PrOffsetX = offsetX;
  Owner->PrOffsetY = offsetY;
  hourglass.Restore();
  accept();
}

void TForm3::Button2Click() { reject(); }
