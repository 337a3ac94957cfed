#include "irtools/FileServices.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace irr::irtools {

namespace {

QString openInWindow(QWidget* parent, const QString& filter)
{
    // Not native: a dialog parented inside the scaled root is drawn in the scene.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString saveInWindow(QWidget* parent, const QString& defaultName, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void messageInWindow(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("BLUMO : IR II"), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

FileServices withDialogDefaults(FileServices services)
{
    if (!services.chooseOpenFile)
        services.chooseOpenFile = openInWindow;
    if (!services.chooseSaveFile)
        services.chooseSaveFile = saveInWindow;
    if (!services.showMessage)
        services.showMessage = messageInWindow;
    return services;
}

QString withWavExtension(const QString& chosen)
{
    // Only the file's own name counts: a dot in a folder name is no extension.
    // A name ending in a dot has none either; it is completed, not doubled.
    const QFileInfo info(chosen);
    if (!info.suffix().isEmpty())
        return chosen;
    if (chosen.endsWith(QLatin1Char('.')))
        return chosen + QStringLiteral("wav");
    return chosen + QStringLiteral(".wav");
}

std::filesystem::path toLibraryPath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    return std::filesystem::path(std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

}  // namespace irr::irtools
