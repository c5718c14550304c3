#include "PrintForm.h"


#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "MainForm.h"
#include "PrintJob.h"
#include "PrintLayout.h"
#include "PrintedSize.h"
#include "QRPattern.h"
#include "RadioTabFocus.h"
#include "ShowMessage.h"

namespace {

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

// The form grows to the right by a column for the printed size; the
// controls of the 430-pixel form keep their places.
constexpr int kSizeColumnLeft = 430;
constexpr int kWidth = kSizeColumnLeft + 220;

}  // namespace

TForm3::TForm3(TForm1* owner, SPrintSettings values)
    : TDialogForm(owner, "Form3", tr("Print")), Values(values), Owner(owner) {
  setFixedSize(kWidth, 213);
  createControls();
  createSizeControls();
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
  LabeledEdit1 = createLabeledEdit("LabeledEdit1", tr("&Module/inch :"),
                                   QRect(288, 32, 57, 21), false);
  LabeledEdit2 = createLabeledEdit("LabeledEdit2", tr("&X [mm]"), QRect(288, 88, 57, 21),
                                   true);
  LabeledEdit3 = createLabeledEdit("LabeledEdit3", tr("&Y [mm]"), QRect(360, 88, 57, 21),
                                   true);
  Label1 = new QLabel(tr("O&ffset :"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(217, 91, 65, 21);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Names the two offsets: its mnemonic goes to the first of them.
  Label1->setBuddy(LabeledEdit2);

  createPositionButtons();
  Label2 = new QLabel(tr("Print p&osition"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(48, 176, 105, 17);
  Label2->setAlignment(Qt::AlignCenter);
  // Its mnemonic goes to the checked position button (FollowPosition).
  Label2->setBuddy(RadioButton[4]);

  Button1 = new QPushButton(tr("&Print"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(224, 160, 81, 33);
  Button1->setDefault(true);
  Button2 = new QPushButton(tr("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(328, 160, 81, 33);
  Button3 = new QPushButton(tr("Pre&view..."), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(224, 120, 81, 33);
  // Every button keeps Qt's auto-default of a dialog's buttons: a button
  // with the keyboard focus takes Enter itself (Cancel cancels, Preview...
  // previews), and Enter anywhere else (an edit, a position button) presses
  // Print, the default.

  setTabOrder(LabeledEdit1, LabeledEdit2);
  setTabOrder(LabeledEdit2, LabeledEdit3);
  setTabOrder(LabeledEdit3, RadioButton[0]);
  for (int tag = 1; tag < kPrintPositions; ++tag) setTabOrder(RadioButton[tag - 1], RadioButton[tag]);
  setTabOrder(RadioButton[kPrintPositions - 1], Button3);
  TabToCheckedButton(QList<QRadioButton*>(RadioButton, RadioButton + kPrintPositions));
  setTabOrder(Button3, Button1);
  setTabOrder(Button1, Button2);

  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
}

void TForm3::createSizeControls() {
  LabeledEdit4 = createLabeledEdit("LabeledEdit4", tr("&Size [mm] :"),
                                   QRect(kSizeColumnLeft + 108, 32, 57, 21), false);
  LabeledEdit4->setToolTip(tr("The side of the printed symbol without its quiet zone, in "
                              "millimetres; typing it sets the module density."));
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(kSizeColumnLeft + 8, 62, 204, 90);
  Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label3->setWordWrap(true);

  // Tab: density, size, then the offsets as before.
  setTabOrder(LabeledEdit1, LabeledEdit4);
  setTabOrder(LabeledEdit4, LabeledEdit2);

  connect(LabeledEdit1, &QLineEdit::textChanged, this, &TForm3::UpdatePrintedSize);
  connect(LabeledEdit2, &QLineEdit::textChanged, this, &TForm3::UpdatePrintedSize);
  connect(LabeledEdit3, &QLineEdit::textChanged, this, &TForm3::UpdatePrintedSize);
  connect(LabeledEdit4, &QLineEdit::textEdited, this, &TForm3::LabeledEdit4Edited);
  for (QRadioButton* button : RadioButton)
    connect(button, &QRadioButton::clicked, this, &TForm3::UpdatePrintedSize);
}

void TForm3::UpdatePrintedSize() {
  if (!IsFilled()) return;
  SPrintEntries entries{};
  entries.PrPosition = SelectedPosition;
  // An offset not yet a number counts as none here; Print refuses it.
  ParseUserNumber(LabeledEdit2->text(), entries.PrOffsetX);
  ParseUserNumber(LabeledEdit3->text(), entries.PrOffsetY);
  QString error;
  SPrintLayout layout;
  const QPrinter& printer = Owner->Printer();
  if (!ParseUserNumber(LabeledEdit1->text(), entries.MPI))
    error = tr("Type the module density, or the size in millimetres.");
  else
    LayOutPrintPage(printer, Owner->QRPattern.get(), entries, layout, error);
  if (!error.isEmpty()) {
    Label3->setText(error);
    if (!FollowingSize) LabeledEdit4->clear();
    return;
  }
  const SPrintedSize size =
      PrintedSizeOf(PrintRequestFor(printer, Owner->QRPattern.get(), entries), layout);
  Label3->setText(PrintedSizeText(size));
  if (!FollowingSize) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    LabeledEdit4->setText(locale.toString(size.SymbolWidth, 'f', 2));
  }
}

void TForm3::LabeledEdit4Edited() {
  int mode = 0, version = 0, moduleCount = 0;
  if (Owner->QRPattern) Owner->QRPattern->GetQRModeSize(mode, version, moduleCount);
  double millimetres = 0.0;
  const double density = ParseUserNumber(LabeledEdit4->text(), millimetres)
                             ? DensityForSymbolSize(millimetres, moduleCount)
                             : 0.0;
  if (!(density > 0.0)) {
    // Not a size yet (empty, "0", a lone sign): the density stays.
    Label3->setText(tr("The size must be a number of millimetres above 0, such as 30 or 25.5."));
    return;
  }
  // Six significant digits: the density is then off by at most a few parts
  // in a million, far less than a printer's dot over any printable size,
  // and the number fits its field.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  FollowingSize = true;
  LabeledEdit1->setText(locale.toString(density, 'g', 6));
  FollowingSize = false;
}

void TForm3::FormShow() {
  // A stored position outside 0..8 checks no button here (the centre stays
  // checked as laid out) but is kept as the selection.
  if (Values.PrPosition >= 0 && Values.PrPosition < kPrintPositions)
    RadioButton[Values.PrPosition]->setChecked(true);
  SelectedPosition = Values.PrPosition;
  FollowPosition();
  LabeledEdit1->setText(FormatUserNumber(Values.MPI));
  LabeledEdit2->setText(FormatUserNumber(Values.PrOffsetX));
  LabeledEdit3->setText(FormatUserNumber(Values.PrOffsetY));
  UpdatePrintedSize();
  LabeledEdit1->setFocus();
}

void TForm3::RadioButton1Click(QRadioButton* sender) {
  SelectedPosition = sender->property("Tag").toInt();
  FollowPosition();
}

void TForm3::FollowPosition() {
  // The label's mnemonic focuses (and so clicks) the checked button, which
  // leaves the chosen position as it is.
  for (QRadioButton* button : RadioButton)
    if (button->isChecked()) Label2->setBuddy(button);
}

bool TForm3::ReadEntries(SPrintSettings& entries) {
  // The first edit that holds no number is named, with numbers it takes.
  const struct {
    const QLineEdit* Edit;
    double* Value;
    QString Field;
    double Example, OtherExample;
  } edits[] = {{LabeledEdit1, &entries.MPI, tr("Module/inch"), 72.0, 72.5},
               {LabeledEdit2, &entries.PrOffsetX, tr("X [mm]"), 10.0, -2.5},
               {LabeledEdit3, &entries.PrOffsetY, tr("Y [mm]"), 10.0, -2.5}};
  for (const auto& edit : edits) {
    if (!ParseUserNumber(edit.Edit->text(), *edit.Value)) {
      ShowMessage(this, NotANumberMessage(edit.Field, edit.Example, edit.OtherExample));
      return false;
    }
  }
  entries.PrPosition = SelectedPosition;
  return true;
}

QString TForm3::NotANumberMessage(const QString& field, double example, double otherExample) {
  return tr("%1 must be a number, such as %2 or %3.")
      .arg(field, FormatUserNumber(example), FormatUserNumber(otherExample));
}

void TForm3::JobCompleted(const SPrintSettings& entries) {
  Values = entries;
  accept();
}

void TForm3::Button1Click() {
  SPrintSettings entries = Values;
  if (!ReadEntries(entries)) return;
  QPrinter& printer = Owner->Printer();
  SPrintLayout layout;
  QString error;
  if (!LayOutPrintPage(printer, Owner->QRPattern.get(), entries, layout, error)) {
    ShowMessage(this, error);
    return;
  }

  // A PDF file that exists is replaced only when the user says so; the
  // dialog stays open otherwise.
  // A symbol that would be cut is printed only when the user says so.
  if (!ConfirmSymbolFitsPage(this, printer, Owner->QRPattern.get(), entries)) return;
  if (!ConfirmPrintFileReplaced(this, printer)) return;
  TWaitCursor hourglass;
  if (!PrintSymbolPage(printer, Owner->QRPattern.get(), entries, error)) {
    // A job that failed leaves the printer as it was before it, ready for
    // the next Page Setup and the next job.
    if (printer.printerState() == QPrinter::Active) Owner->RenewPrinter();
    hourglass.Restore();
    ShowMessage(this, error);
    return;
  }
  hourglass.Restore();
  Owner->TellPrintedFile();
  JobCompleted(entries);
}

void TForm3::Button3Click() {
  SPrintSettings entries = Values;
  if (!ReadEntries(entries)) return;
  // The values change only when a job printed from the preview completes,
  // as after Print.
  if (RunPrintPreview(*Owner, this, entries)) JobCompleted(entries);
}

void TForm3::Button2Click() { reject(); }
