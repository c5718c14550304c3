// TForm2, "Configuration": the data entry dialog. Shows the text, version,
// level, multiplier and encoding choices it is given; OK encodes at once and
// closes with the new values and their symbol, or stays open with a message
// when the text does not fit, asking first when characters would go into
// the symbol as "?".
#pragma once

#include <memory>

#include "DialogForm.h"
#include "SettingsFile.h"

#include "DataLineEdit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TForm1;
class TQRPattern;
class TSymbolPreview;

class TForm2 : public TDialogForm {
  Q_OBJECT
public:
  // owner: the main window, whose encoders the dialog makes (NewEncoder);
  // values: what the dialog shows.
  TForm2(TForm1* owner, SSymbolSettings values);
  ~TForm2() override;

  // The values shown; after OK, the values accepted, and Symbol their
  // symbol, for the main window to take.
  SSymbolSettings Values;
  std::unique_ptr<TQRPattern> Symbol;

  TDataLineEdit* LabeledEdit1 = nullptr;  // the text; line breaks show as marks
  QGroupBox* GroupBox1 = nullptr;
  QComboBox* ComboBox1 = nullptr;     // "Auto", "1".."40": the index is the version request
  QGroupBox* GroupBox2 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // L
  QRadioButton* RadioButton2 = nullptr;  // M
  QRadioButton* RadioButton3 = nullptr;  // Q
  QRadioButton* RadioButton4 = nullptr;  // H
  QLineEdit* LabeledEdit2 = nullptr;  // the multiplier, as typed
  QPushButton* Button1 = nullptr;     // OK
  QPushButton* Button2 = nullptr;     // Cancel
  // The encoding choices, to the right of the controls above.
  QGroupBox* GroupBox3 = nullptr;
  QComboBox* ComboBox2 = nullptr;     // the character set: kSystemCodePageItem, kUtf8WithEciItem
  QCheckBox* CheckBox1 = nullptr;     // "Smallest symbol (mixed modes)"
  // "Edit...", beside the text: the text in an editor of several lines.
  QPushButton* Button3 = nullptr;
  // The symbol the entries would make, kept up to date as they change; the
  // main window changes only on OK.
  TSymbolPreview* Preview1 = nullptr;

  static constexpr int kSystemCodePageItem = 0;  // "System code page (NNNN)"
  static constexpr int kUtf8WithEciItem = 1;     // "UTF-8 with ECI (read right by phones)"

  // The question Button1Click asks when the text has count characters that
  // codePage cannot represent: "Use UTF-8" (offered when the code page is
  // not UTF-8 already), "Keep "?"" or Cancel. Esc and the close box cancel.
  enum class EReplacementAnswer { UseUtf8, KeepQuestionMarks, Cancel };
  static EReplacementAnswer AskAboutReplacements(QWidget* parent, int count, int codePage,
                                                 bool offerUtf8);

  // The refusals of Button1Click for a text of characters characters (code
  // points) that does not fit at level: version asked for, too small, with
  // the version the text needs there (0 when none was found) and the
  // characters version holds; or too long for any version, with the
  // characters version 40 holds.
  static QString VersionTooSmallMessage(int version, int level, int needed, int fitting,
                                        int characters);
  static QString TooLongMessage(int level, int fitting, int characters);
  // How many of the first characters of text version holds at level with
  // encoder's code page, segmentation and ECI; encoder's symbol is lost.
  static int CharactersThatFit(TQRPattern& encoder, const QString& text, int version, int level);
  // The refusal of a typed multiplier that is not a whole number within
  // SettingsRange's multiplier range.
  static QString MultiplierRefusal(const QString& typed);

public slots:
  void FormShow() override;
  void LabeledEdit1Change();
  void LabeledEdit2Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  // Asks the preview for the symbol of the entries as they stand.
  void RequestPreview();

private:
  void createControls();
  void createEncodingControls();
  void createEditorAndPreview();
  // The code page of the character set chosen: 65001 or the system's.
  int ChosenCodePage() const;
  QLabel* createEditLabel(const QString& caption, QLineEdit* edit);

  TForm1* Owner;
};
