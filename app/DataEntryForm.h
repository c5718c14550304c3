// TForm2, "Configuration": the data entry dialog. Shows the main window's
// text, version, level and multiplier; OK writes them back and encodes at
// once, staying open with a message when the text does not fit.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TForm1;

class TForm2 : public QDialog {
  Q_OBJECT
public:
  // owner: the main window whose members the dialog reads and writes.
  explicit TForm2(TForm1* owner);

  QLineEdit* LabeledEdit1 = nullptr;  // the text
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

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool Filled = false;  // FormShow has run

private:
  void createControls();
  QLabel* createEditLabel(const QString& caption, QLineEdit* edit);

  TForm1* Owner;
};
