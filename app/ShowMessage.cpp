/*
 * Shows text in a modal warning box over parent and waits for OK.
 */
#include "ShowMessage.h"

#include <QMessageBox>

void ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Squarewise"), text, QMessageBox::Ok,
                  parent);
  box.exec();
}
