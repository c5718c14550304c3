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

namespace {

// The longest text any symbol holds, in characters: 7089 digits, version 40
// at level L.
constexpr int kMostCharacters = 7089;

QChar LevelLetter(int level) { return QLatin1Char("LMQH"[std::clamp(level, 1, 4) - 1]); }

// Where each character (code point) of text begins, and its end last: a
// text of n characters has n + 1 places.
QList<qsizetype> CharacterPlaces(const QString& text) {
  QList<qsizetype> places;
  for (qsizetype i = 0; i < text.size(); ++i) {
    places.append(i);
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
  }
  places.append(text.size());
  return places;
}

// The form grows to the right by a column for the encoding choices; the
// controls of the 473-pixel form keep their places.
constexpr int kEncodingColumnLeft = 473;
constexpr int kEncodingColumnWidth = 273;
// Then a column for the preview.
constexpr int kPreviewLeft = kEncodingColumnLeft + kEncodingColumnWidth + 16;
constexpr int kPreviewWidth = 170;
constexpr int kWidth = kPreviewLeft + kPreviewWidth + 12;
}  // namespace

TForm2::TForm2(TForm1* owner, SSymbolSettings values)
    : TDialogForm(owner, "Form2", tr("Configuration")), Values(std::move(values)),
      Owner(owner) {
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
  createEditLabel(tr("&Data :"), LabeledEdit1);

  GroupBox1 = new QGroupBox(tr("&Version"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(24, 40, 129, 57);
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(32, 24, 57, 21);
  ComboBox1->addItem(tr("Auto"));
  for (int version = 1; version <= 40; ++version) ComboBox1->addItem(QString::number(version));

  GroupBox2 = new QGroupBox(tr("EC &Quality"), this);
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
  createEditLabel(tr("&Multiplier :"), LabeledEdit2);

  Button1 = new QPushButton(tr("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(296, 160, 73, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(tr("Cancel"), this);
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
  GroupBox3 = new QGroupBox(tr("C&haracter set"), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox3->setGeometry(kEncodingColumnLeft, 40, kEncodingColumnWidth, 57);
  ComboBox2 = new QComboBox(GroupBox3);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setGeometry(16, 24, kEncodingColumnWidth - 32, 21);
  ComboBox2->insertItem(kSystemCodePageItem,
                        tr("System code page (%1)").arg(Owner->SystemChoiceCodePage()));
  ComboBox2->insertItem(kUtf8WithEciItem, tr("UTF-8 with ECI (read right by phones)"));

  CheckBox1 = new QCheckBox(tr("&Smallest symbol (mixed modes)"), this);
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
  if (!IsFilled()) return;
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
  const QString text =
      count == 1 ? tr("1 character of the text is not in code page %1 and would go into the symbol "
                      "as \"?\".").arg(codePage)
                 : tr("%1 characters of the text are not in code page %2 and would go into the "
                      "symbol as \"?\".").arg(count).arg(codePage);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Squarewise"), text, QMessageBox::NoButton,
                  parent);
  QPushButton* useUtf8 = nullptr;
  if (offerUtf8) {
    box.setInformativeText(tr("UTF-8 with ECI holds every character, and phones read it right."));
    useUtf8 = box.addButton(tr("&Use UTF-8"), QMessageBox::AcceptRole);
  }
  QPushButton* keep = box.addButton(tr("&Keep \"?\""), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(useUtf8 ? useUtf8 : keep);
  box.setEscapeButton(cancel);
  box.exec();
  if (useUtf8 && box.clickedButton() == useUtf8) return EReplacementAnswer::UseUtf8;
  if (box.clickedButton() == keep) return EReplacementAnswer::KeepQuestionMarks;
  return EReplacementAnswer::Cancel;
}

TForm2::~TForm2() = default;

void TForm2::FormShow() {
  LabeledEdit1->SetData(Values.Data);
  const bool listed = Values.QRVersion >= 0 && Values.QRVersion <= 40;
  ComboBox1->setCurrentIndex(listed ? Values.QRVersion : -1);
  QRadioButton* levels[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  if (Values.ECQuality >= 1 && Values.ECQuality <= 4) levels[Values.ECQuality - 1]->setChecked(true);
  LabeledEdit2->setText(QString::number(Values.Multiplier));
  ComboBox2->setCurrentIndex(Values.Utf8WithEci ? kUtf8WithEciItem : kSystemCodePageItem);
  CheckBox1->setChecked(Values.MixedModes);
  RequestPreview();
  LabeledEdit1->setFocus();
}

// OK follows the edit changed last: each handler looks at its own edit only.
void TForm2::LabeledEdit1Change() { Button1->setEnabled(!LabeledEdit1->text().isEmpty()); }
void TForm2::LabeledEdit2Change() { Button1->setEnabled(!LabeledEdit2->text().isEmpty()); }

void TForm2::Button1Click() {
  // The entries are checked and encoded before anything is given back: a
  // refused OK leaves Values and the main window's symbol as they were, so
  // that Cancel after it cancels everything.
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
  if (result == QRResultVersionTooSmall || result == QRResultTooLong) {
    // Told with the figures: the version the text needs at this level, and
    // how many of its characters the version asked for (or version 40)
    // holds.
    const int asked = result == QRResultTooLong || version < 1 ? 40 : version;
    const int characters = int(CharacterPlaces(data).size()) - 1;
    const int fitting = CharactersThatFit(*candidate, data, asked, level);
    int needed = 0;
    if (result == QRResultVersionTooSmall &&
        candidate->CreateQRPattern(data.toStdU16String(), 0, 0, level) == QRResultOK) {
      int mode = 0, moduleCount = 0;
      candidate->GetQRModeSize(mode, needed, moduleCount);
    }
    ShowMessage(this, result == QRResultTooLong
                          ? TooLongMessage(level, fitting, characters)
                          : VersionTooSmallMessage(version, level, needed, fitting, characters));
    return;
  }
  if (result == QRResultConversionFailed) {
    ShowMessage(this, tr("The text cannot be converted to code page %1: this system has no "
                         "converter for it.").arg(candidate->GetCodePage()));
    return;
  }
  if (result == QRResultOK) {
    int mode = 0, symbolVersion = 0, moduleCount = 0;
    candidate->GetQRModeSize(mode, symbolVersion, moduleCount);
    if (!SymbolSideDrawable(moduleCount, multiplier)) {
      const qint64 side = SymbolSide64(moduleCount, multiplier);
      ShowMessage(this, tr("A multiplier of %1 would make the image %2 x %2 pixels, larger "
                           "than the %3 pixels a side that can be drawn. For this symbol the "
                           "multiplier can be at most %4.")
                            .arg(multiplier)
                            .arg(side)
                            .arg(kMaxSymbolSide)
                            .arg(MaxMultiplier(moduleCount)));
      return;
    }
  }
  Values.Data = data;
  Values.QRVersion = version;
  Values.ECQuality = level;
  Values.Multiplier = multiplier;
  Values.Utf8WithEci = utf8WithEci;
  Values.MixedModes = mixedModes;
  Symbol = std::move(candidate);
  accept();
}

void TForm2::Button2Click() { reject(); }

QString TForm2::MultiplierRefusal(const QString& typed) {
  return tr("The multiplier must be a whole number from %1 to %2; '%3' is not.")
      .arg(SettingsRange::kMinMultiplier)
      .arg(SettingsRange::kMaxMultiplier)
      .arg(typed);
}

int TForm2::CharactersThatFit(TQRPattern& encoder, const QString& text, int version, int level) {
  // A prefix fits whenever a longer one does, so the longest that fits is
  // found by halving, from none (the empty text always fits) up to the
  // text or the longest any symbol holds.
  const QList<qsizetype> places = CharacterPlaces(text);
  int fits = 0;
  int above = std::min(int(places.size()) - 1, kMostCharacters) + 1;
  while (above - fits > 1) {
    const int middle = fits + (above - fits) / 2;
    const QString prefix = text.left(places.at(middle));
    if (encoder.CreateQRPattern(prefix.toStdU16String(), 0, version, level) == QRResultOK)
      fits = middle;
    else
      above = middle;
  }
  return fits;
}

QString TForm2::VersionTooSmallMessage(int version, int level, int needed, int fitting,
                                       int characters) {
  if (needed > 0)
    return tr("The text needs version %1 at level %2; version %3 holds %4 of its %5 characters.")
        .arg(needed)
        .arg(LevelLetter(level))
        .arg(version)
        .arg(fitting)
        .arg(characters);
  return tr("The text does not fit version %1 at level %2, which holds %3 of its %4 characters.")
      .arg(version)
      .arg(LevelLetter(level))
      .arg(fitting)
      .arg(characters);
}

QString TForm2::TooLongMessage(int level, int fitting, int characters) {
  return tr("The text is too long for a QR Code symbol: at level %1 the largest, version 40, "
            "holds %2 of its %3 characters.")
      .arg(LevelLetter(level))
      .arg(fitting)
      .arg(characters);
}
