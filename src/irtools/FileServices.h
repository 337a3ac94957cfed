#pragma once
// The few platform services the pages that open and save files use: an open
// dialog (for one file or several), a save dialog and a message. The window
// hands in its own; tests answer them without a dialog.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QWidget;

namespace irr::irtools {

// Returns the chosen file, or an empty text when the player cancels.
using OpenFileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
// The chosen files in the order chosen, or none when the player cancels.
using OpenFilesChooser = std::function<QStringList(QWidget* parent, const QString& filter)>;
using SaveFileChooser =
    std::function<QString(QWidget* parent, const QString& defaultName, const QString& filter)>;
using MessageSink = std::function<void(QWidget* parent, const QString& text)>;

struct FileServices {
    OpenFileChooser chooseOpenFile;
    OpenFilesChooser chooseOpenFiles;
    SaveFileChooser chooseSaveFile;
    MessageSink showMessage;
};

// Fills every service left empty with a dialog or a message box: windows of
// their own over the window that shows `parent`.
FileServices withDialogDefaults(FileServices services);

// The dialogs withDialogDefaults fills in, for windows that wire services of
// their own. The choosers return nothing when the player cancels; a save
// dialog completes a name without a suffix with the filter's first one.
QString openFileDialog(QWidget* parent, const QString& filter);
QStringList openFilesDialog(QWidget* parent, const QString& filter);
QString saveFileDialog(QWidget* parent, const QString& defaultName, const QString& filter);
void messageBox(QWidget* parent, const QString& text);

// A name without an extension gets ".wav"; one with any extension keeps it.
QString withWavExtension(const QString& chosen);

// The path as the file system spells it, so names outside Latin-1 reach the
// signal library intact.
std::filesystem::path toLibraryPath(const QString& path);

}  // namespace irr::irtools
