// TForm2, "Configuration": the data entry dialog. Shows the main window's
// text, version, level, multiplier and encoding choices; OK writes them back
// and encodes at once, staying open with a message when the text does not
// fit, and asking first when characters would go into the symbol as "?".
#pragma once

#include <QDialog>

#include "DataLineEdit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TForm1;
class TSymbolPreview;

class TForm2 : public QDialog {
  Q_OBJECT
public:
  // owner: the main window whose members the dialog reads and writes.
  explicit TForm2(TForm1* owner);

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

  // Shown to the user by Button1Click.
  static const QString kVersionTooSmallMessage;  // result 2
  static const QString kTooLongMessage;          // result -1
  // The refusal of a typed multiplier that is not a whole number within
  // SettingsRange's multiplier range.
  static QString MultiplierRefusal(const QString& typed);

public slots:
  void FormShow();
  void LabeledEdit1Change();
  void LabeledEdit2Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  // Asks the preview for the symbol of the entries as they stand.
  void RequestPreview();

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool Filled = false;  // FormShow has run

private:
  void createControls();
  void createEncodingControls();
  void createEditorAndPreview();
  // The code page of the character set chosen: 65001 or the system's.
  int ChosenCodePage() const;
  QLabel* createEditLabel(const QString& caption, QLineEdit* edit);

  TForm1* Owner;
};
