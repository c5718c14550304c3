#include "DialogForm.h"

#include <QShowEvent>

void SetFormFont(QWidget& form) {
  QFont font = form.font();
  font.setPixelSize(11);
  form.setFont(font);
}

TDialogForm::TDialogForm(QWidget* owner, const char* name, const QString& caption, EFill fill)
    : QDialog(owner), Fill(fill) {
  setObjectName(QLatin1String(name));
  setWindowTitle(caption);
  SetFormFont(*this);
}

void TDialogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // When the user restores a minimised window, the window system shows it
  // again (a spontaneous show): the window stays as the user left it, with
  // what was typed, chosen or resized. A modal dialog is filled at its first
  // show only; the manual at every show the program makes.
  const bool fill = Fill == EFill::Once ? !Filled : !event->spontaneous();
  Filled = true;
  if (fill) FormShow();
}
