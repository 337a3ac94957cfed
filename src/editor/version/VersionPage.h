#pragma once
// The version page `tabVersion`: our version, the unit's firmware version and
// serial number, the latest version's description and the two links to the
// maker's web site; and the version check's screen step, which also shows the
// new-version notice on the editor page.

#include "link/core/LinkState.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace irr::editor {

// Opens a web address in the browser; its result is not looked at.
using UrlOpener = std::function<void(const QUrl&)>;

class VersionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDownloadNotice = ">> Please download new version from App Store <<";

    // `webHost` is the maker's host; without one, or with a placeholder, the
    // links and the beta download are not shown.
    VersionPage(std::shared_ptr<link::LinkState> state, std::optional<QUrl> webHost, QWidget* parent = nullptr);

    void setOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Makes a page of tabMain current by its name.
    void setPageSwitcher(std::function<void(const QString&)> showMainPage) { showMainPage_ = std::move(showMainPage); }
    // The notice on the editor page (Layout281 with its label lbNewVersion).
    void setNotice(QWidget* newVersionNotice, QLabel* lbNewVersion);

    // --- Handlers ------------------------------------------------------------
    void openVersionPageClick();   // opens the page with fresh texts
    void backgroundClick(); // closes it (also Rectangle51 and Memo1)
    void closeButtonClick();   // closes it
    void productPageClick();    // the product page
    void betaPageClick();   // the beta download page

    // The version check's screen step (main thread).
    void VersionCheckStep(const QString& versionText, const QString& versionDesc);

    const QString& versionText() const { return versionText_; }
    const QString& versionDesc() const { return versionDesc_; }

private:
    void open(const char* path);

    std::shared_ptr<link::LinkState> state_;
    std::optional<QUrl> webHost_;
    UrlOpener opener_;
    std::function<void(const QString&)> showMainPage_;

    QLabel* softwareVersion_ = nullptr;
    QLabel* hardwareVersion_ = nullptr;
    QLabel* downloadNotice_ = nullptr;
    QLabel* serial_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QWidget* newVersionNotice_ = nullptr;
    QLabel* lbNewVersion_ = nullptr;

    QString versionText_;
    QString versionDesc_;
};

// A hint that shows `text` as it is: a description from the web is never read
// as markup.
QString plainTextHint(const QString& text);

}  // namespace irr::editor
