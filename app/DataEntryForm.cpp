#include "DataEntryForm.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "DataLineEdit.h"
#include "MainForm.h"
#include "QRPattern.h"
#include "RadioTabFocus.h"
#include "SettingsFile.h"
#include "ShowMessage.h"
#include "SymbolPreview.h"
#include "SymbolRaster.h"
#include "TextEditForm.h"

const QString TForm2::kVersionTooSmallMessage =
    QStringLiteral("指定された型番ではデータが収まりません！");
const QString TForm2::kTooLongMessage =
    QStringLiteral("指定されたデータは長すぎてQRコードでは表わせません！");

namespace {
// The form grows to the right by a column for the encoding choices; the
// controls of the 473-pixel form keep their places.
constexpr int kEncodingColumnLeft = 473;
constexpr int kEncodingColumnWidth = 273;
// Then a column for the preview.
constexpr int kPreviewLeft = kEncodingColumnLeft + kEncodingColumnWidth + 16;
constexpr int kPreviewWidth = 170;
constexpr int kWidth = kPreviewLeft + kPreviewWidth + 12;
}  // namespace

TForm2::TForm2(TForm1* owner) : QDialog(owner), Owner(owner) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Configuration"));
  QFont formFont = font();
  formFont.setPixelSize(11);
  setFont(formFont);
  setFixedSize(kWidth, 198);
  createControls();
  createEncodingControls();
  createEditorAndPreview();
}

QLabel* TForm2::createEditLabel(const QString& caption, QLineEdit* edit) {
  // The label sits to the left of its edit, ending 3 pixels before it.
  auto* label = new QLabel(caption, this);
  const QRect box = edit->geometry();
  label->setGeometry(0, box.top(), box.left() - 3, box.height());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(edit);
  return label;
}

void TForm2::createControls() {
  LabeledEdit1 = new TDataLineEdit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  LabeledEdit1->setGeometry(56, 8, 401, 21);
  createEditLabel(QStringLiteral("&Data :"), LabeledEdit1);

  GroupBox1 = new QGroupBox(QStringLiteral("&Version"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(24, 40, 129, 57);
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(32, 24, 57, 21);
  ComboBox1->addItem(QStringLiteral("Auto"));
  for (int version = 1; version <= 40; ++version) ComboBox1->addItem(QString::number(version));

  GroupBox2 = new QGroupBox(QStringLiteral("EC &Quality"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(176, 40, 273, 57);
  QRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4};
  const char* captions[] = {"L", "M", "Q", "H"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QLatin1String(captions[i]), GroupBox2);
    button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    button->setGeometry(16 + 64 * i, 24, 49, 17);
    *buttons[i] = button;
  }
  RadioButton2->setChecked(true);

  LabeledEdit2 = new QLineEdit(this);
  LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
  LabeledEdit2->setGeometry(80, 112, 49, 21);
  // The field shows what is typed; OK refuses what is not a multiplier.
  createEditLabel(QStringLiteral("&Multiplier :"), LabeledEdit2);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(296, 160, 73, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(384, 160, 73, 25);
  // Every button keeps Qt's auto-default of a dialog's buttons: a button
  // with the keyboard focus takes Enter itself, and Enter anywhere else
  // (an edit, a radio button) presses OK, the default.

  setTabOrder(LabeledEdit1, ComboBox1);
  setTabOrder(ComboBox1, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, RadioButton3);
  setTabOrder(RadioButton3, RadioButton4);
  setTabOrder(RadioButton4, LabeledEdit2);
  TabToCheckedButton({RadioButton1, RadioButton2, RadioButton3, RadioButton4});
  setTabOrder(LabeledEdit2, Button1);
  setTabOrder(Button1, Button2);

  connect(LabeledEdit1, &QLineEdit::textChanged, this, &TForm2::LabeledEdit1Change);
  connect(LabeledEdit2, &QLineEdit::textChanged, this, &TForm2::LabeledEdit2Change);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::createEncodingControls() {
  // The character set beside the version and level boxes, the mixed modes
  // beside the multiplier.
  GroupBox3 = new QGroupBox(QStringLiteral("C&haracter set"), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox3->setGeometry(kEncodingColumnLeft, 40, kEncodingColumnWidth, 57);
  ComboBox2 = new QComboBox(GroupBox3);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setGeometry(16, 24, kEncodingColumnWidth - 32, 21);
  ComboBox2->insertItem(kSystemCodePageItem,
                        QStringLiteral("System code page (%1)").arg(Owner->SystemChoiceCodePage()));
  ComboBox2->insertItem(kUtf8WithEciItem, QStringLiteral("UTF-8 with ECI (read right by phones)"));

  CheckBox1 = new QCheckBox(QStringLiteral("&Smallest symbol (mixed modes)"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(kEncodingColumnLeft + 16, 114, kEncodingColumnWidth - 16, 17);

  // Tab follows the rows: version, level, character set, then multiplier
  // and mixed modes.
  setTabOrder(RadioButton4, ComboBox2);
  setTabOrder(ComboBox2, LabeledEdit2);
  setTabOrder(LabeledEdit2, CheckBox1);
  setTabOrder(CheckBox1, Button1);
  setTabOrder(Button1, Button2);
}

void TForm2::createEditorAndPreview() {
  Button3 = new QPushButton(tr("&Edit..."), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(kEncodingColumnLeft, 7, 73, 23);
  Button3->setToolTip(tr("Edit the text in an editor of several lines (Shift+Enter)"));
  // Tab keeps its path from the text to the version and on; "Edit..." comes
  // after the mixed modes, before OK (and Alt+E or Shift+Enter reach it).
  setTabOrder(CheckBox1, Button3);
  setTabOrder(Button3, Button1);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(LabeledEdit1, &TDataLineEdit::EditorRequested, this, &TForm2::Button3Click);

  Preview1 = new TSymbolPreview(this);
  Preview1->setGeometry(kPreviewLeft, 8, kPreviewWidth, 182);
  connect(LabeledEdit1, &QLineEdit::textChanged, this, &TForm2::RequestPreview);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm2::RequestPreview);
  for (QRadioButton* level : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    connect(level, &QRadioButton::toggled, this, [this](bool on) {
      if (on) RequestPreview();
    });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm2::RequestPreview);
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm2::RequestPreview);
}

int TForm2::ChosenCodePage() const {
  return ComboBox2->currentIndex() == kUtf8WithEciItem ? kCodePageUtf8
                                                        : Owner->SystemChoiceCodePage();
}

void TForm2::RequestPreview() {
  if (!Filled) return;
  const int level = RadioButton1->isChecked()   ? 1
                    : RadioButton2->isChecked() ? 2
                    : RadioButton3->isChecked() ? 3
                                                : 4;
  Preview1->Request(Owner->NewEncoder(ComboBox2->currentIndex() == kUtf8WithEciItem,
                                      CheckBox1->isChecked()),
                    LabeledEdit1->Data(), std::max(0, ComboBox1->currentIndex()), level);
}

void TForm2::Button3Click() {
  TTextEditForm editor(this, LabeledEdit1->Data(), ChosenCodePage());
  if (editor.exec() == QDialog::Accepted) LabeledEdit1->SetData(editor.Text());
  LabeledEdit1->setFocus();
}

TForm2::EReplacementAnswer TForm2::AskAboutReplacements(QWidget* parent, int count, int codePage,
                                                        bool offerUtf8) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Squarewise"),
                  QStringLiteral("%1 %2 of the text %3 not in code page %4 and would go into the "
                                 "symbol as \"?\".")
                      .arg(count)
                      .arg(count == 1 ? QStringLiteral("character") : QStringLiteral("characters"))
                      .arg(count == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                      .arg(codePage),
                  QMessageBox::NoButton, parent);
  QPushButton* useUtf8 = nullptr;
  if (offerUtf8) {
    box.setInformativeText(QStringLiteral("UTF-8 with ECI holds every character, and phones "
                                          "read it right."));
    useUtf8 = box.addButton(QStringLiteral("&Use UTF-8"), QMessageBox::AcceptRole);
  }
  QPushButton* keep = box.addButton(QStringLiteral("&Keep \"?\""), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(useUtf8 ? useUtf8 : keep);
  box.setEscapeButton(cancel);
  box.exec();
  if (useUtf8 && box.clickedButton() == useUtf8) return EReplacementAnswer::UseUtf8;
  if (box.clickedButton() == keep) return EReplacementAnswer::KeepQuestionMarks;
  return EReplacementAnswer::Cancel;
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Filled once, when the dialog is opened: a later show (a restore after
  // minimising) keeps what the user has typed.
  if (Filled) return;
  Filled = true;
  FormShow();
}

void TForm2::FormShow() {
  LabeledEdit1->SetData(Owner->Data);
  const bool listed = Owner->QRVersion >= 0 && Owner->QRVersion <= 40;
  ComboBox1->setCurrentIndex(listed ? Owner->QRVersion : -1);
  QRadioButton* levels[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  if (Owner->ECQuality >= 1 && Owner->ECQuality <= 4) levels[Owner->ECQuality - 1]->setChecked(true);
  LabeledEdit2->setText(QString::number(Owner->Multiplier));
  ComboBox2->setCurrentIndex(Owner->Utf8WithEci ? kUtf8WithEciItem : kSystemCodePageItem);
  CheckBox1->setChecked(Owner->MixedModes);
  RequestPreview();
  LabeledEdit1->setFocus();
}

// OK follows the edit changed last: each handler looks at its own edit only.
void TForm2::LabeledEdit1Change() { Button1->setEnabled(!LabeledEdit1->text().isEmpty()); }
void TForm2::LabeledEdit2Change() { Button1->setEnabled(!LabeledEdit2->text().isEmpty()); }

void TForm2::Button1Click() {
  // The entries are checked and encoded before anything is written back: a
  // refused OK leaves the main window's text, version, level, multiplier and
  // symbol as they were, so that Cancel after it cancels everything.
  const QString data = LabeledEdit1->Data();
  const int version = ComboBox1->currentIndex();  // -1 without a selection: automatic
  const int level = RadioButton1->isChecked()   ? 1
                    : RadioButton2->isChecked() ? 2
                    : RadioButton3->isChecked() ? 3
                                                : 4;
  bool converted = false;
  const int multiplier = LabeledEdit2->text().trimmed().toInt(&converted, 10);
  if (!converted || !SettingsRange::MultiplierInRange(multiplier)) {
    ShowMessage(this, MultiplierRefusal(LabeledEdit2->text()));
    return;
  }

  // A second encoder, of the choices as they stand in the dialog, builds
  // the new symbol; the main window's encoder keeps its symbol until this
  // one is accepted.
  bool utf8WithEci = ComboBox2->currentIndex() == kUtf8WithEciItem;
  const bool mixedModes = CheckBox1->isChecked();
  std::unique_ptr<TQRPattern> candidate = Owner->NewEncoder(utf8WithEci, mixedModes);
  int result = candidate->CreateQRPattern(data.toStdU16String(), 0, version, level);
  // Characters the code page lacks would go into the symbol as "?": the user
  // decides first. UTF-8 is never shorter, so a text that does not fit is
  // told as such without asking.
  if (result == QRResultOK && candidate->GetReplacements().Count > 0) {
    switch (AskAboutReplacements(this, int(candidate->GetReplacements().Count),
                                 candidate->GetCodePage(), !utf8WithEci)) {
      case EReplacementAnswer::Cancel:
        return;
      case EReplacementAnswer::KeepQuestionMarks:
        break;
      case EReplacementAnswer::UseUtf8:
        ComboBox2->setCurrentIndex(kUtf8WithEciItem);
        utf8WithEci = true;
        candidate = Owner->NewEncoder(utf8WithEci, mixedModes);
        result = candidate->CreateQRPattern(data.toStdU16String(), 0, version, level);
        break;
    }
  }
  if (result == QRResultVersionTooSmall) {
    ShowMessage(this, kVersionTooSmallMessage);
    return;
  }
  if (result == QRResultTooLong) {
    ShowMessage(this, kTooLongMessage);
    return;
  }
  if (result == QRResultConversionFailed) {
    ShowMessage(this, QStringLiteral("The text cannot be converted to code page %1: this system has "
                                     "no converter for it.").arg(candidate->GetCodePage()));
    return;
  }
  if (result == QRResultOK) {
    int mode = 0, symbolVersion = 0, moduleCount = 0;
    candidate->GetQRModeSize(mode, symbolVersion, moduleCount);
    if (!SymbolSideDrawable(moduleCount, multiplier)) {
      const qint64 side = SymbolSide64(moduleCount, multiplier);
      ShowMessage(this, QStringLiteral("A multiplier of %1 would make the image %2 x %2 pixels, "
                                       "larger than the %3 pixels a side that can be drawn. "
                                       "For this symbol the multiplier can be at most %4.")
                            .arg(multiplier)
                            .arg(side)
                            .arg(kMaxSymbolSide)
                            .arg(MaxMultiplier(moduleCount)));
      return;
    }
  }
  Owner->Data = data;
  Owner->QRVersion = version;
  Owner->ECQuality = level;
  Owner->Multiplier = multiplier;
  Owner->Utf8WithEci = utf8WithEci;
  Owner->MixedModes = mixedModes;
  Owner->QRPattern = std::move(candidate);
  accept();
}

void TForm2::Button2Click() { reject(); }

QString TForm2::MultiplierRefusal(const QString& typed) {
  return QStringLiteral("The multiplier must be a whole number from %1 to %2; '%3' is not.")
      .arg(SettingsRange::kMinMultiplier)
      .arg(SettingsRange::kMaxMultiplier)
      .arg(typed);
}
