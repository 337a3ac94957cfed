#include "irtools/FileServices.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace irr::irtools {

namespace {

QStringList runInWindow(QWidget* parent, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                        const QString& filter, const QString& defaultName = {})
{
    // Not native: a dialog parented inside the scaled root is drawn in the scene.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    dialog.setNameFilter(filter);
    if (accept == QFileDialog::AcceptSave)
        dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

}  // namespace

QString openFileInWindow(QWidget* parent, const QString& filter)
{
    return runInWindow(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter).value(0);
}

QStringList openFilesInWindow(QWidget* parent, const QString& filter)
{
    return runInWindow(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, filter);
}

QString saveFileInWindow(QWidget* parent, const QString& defaultName, const QString& filter)
{
    return runInWindow(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, defaultName).value(0);
}

void messageInWindow(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("BLUMO : IR II"), text, QMessageBox::Ok, parent);
    box.exec();
}

FileServices withDialogDefaults(FileServices services)
{
    if (!services.chooseOpenFile)
        services.chooseOpenFile = openFileInWindow;
    if (!services.chooseSaveFile)
        services.chooseSaveFile = saveFileInWindow;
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
