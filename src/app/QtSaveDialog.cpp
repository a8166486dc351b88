/*
 * Shows a non-blocking save-file dialog and hands the chosen path, or an empty string, to the
 * callback at most once. The callback sits in a shared slot that both the finished and destroyed
 * handlers empty with std::exchange. Whichever handler runs first answers, and the other finds the
 * slot empty.
 */
#include "app/QtSaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QWidget>
#include <memory>

void AskQtSavePath(const platform::SaveDialogRequest& request, platform::SaveDialogAnswer answer) {
  const QFileInfo suggested(QString::fromUtf8(request.suggestedPath.c_str()));
  auto* dialog =
      new QFileDialog(static_cast<QWidget*>(request.owner),
                      QString::fromUtf8(request.caption.c_str()), suggested.absolutePath());
  // Deleting on close also fires destroyed after finished; the slot is empty by then, so no second
  // answer follows.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->selectFile(suggested.fileName());
  auto pending = std::make_shared<platform::SaveDialogAnswer>(std::move(answer));
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
    const QStringList chosen = dialog->selectedFiles();
    platform::SaveDialogAnswer done = std::exchange(*pending, nullptr);
    if (!done) return;
    // A path counts only when the dialog was accepted and at least one file is selected; the first
    // selected file is used.
    done(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first().toStdString()
                                                          : std::string());
  });
  // A dialog destroyed without finishing (its owner closed) still answers: nothing chosen.
  QObject::connect(dialog, &QObject::destroyed, [pending] {
    if (platform::SaveDialogAnswer done = std::exchange(*pending, nullptr)) done({});
  });
  dialog->open();
}
