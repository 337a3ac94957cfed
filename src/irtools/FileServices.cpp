#include "irtools/FileServices.h"

#include "controls/DialogOwner.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace irr::irtools {

namespace {

// The suffix of the filter's first pattern ("png" for "Shots (*.png);;All (*.*)").
QString firstSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

QStringList runDialog(QWidget* parent, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                      const QString& filter, const QString& defaultName = {})
{
    // A window over the program's window, the platform's own where it has one.
    QFileDialog dialog(controls::dialogOwner(parent));
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    dialog.setNameFilter(filter);
    if (accept == QFileDialog::AcceptSave) {
        dialog.setDefaultSuffix(firstSuffix(filter));
        dialog.selectFile(defaultName);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

}  // namespace

QString openFileDialog(QWidget* parent, const QString& filter)
{
    return runDialog(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter).value(0);
}

QStringList openFilesDialog(QWidget* parent, const QString& filter)
{
    return runDialog(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, filter);
}

QString saveFileDialog(QWidget* parent, const QString& defaultName, const QString& filter)
{
    return runDialog(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, defaultName).value(0);
}

void messageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("BLUMO : IR II"), text, QMessageBox::Ok,
                    controls::dialogOwner(parent));
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

FileServices withDialogDefaults(FileServices services)
{
    if (!services.chooseOpenFile)
        services.chooseOpenFile = openFileDialog;
    if (!services.chooseOpenFiles)
        services.chooseOpenFiles = openFilesDialog;
    if (!services.chooseSaveFile)
        services.chooseSaveFile = saveFileDialog;
    if (!services.showMessage)
        services.showMessage = messageBox;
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
