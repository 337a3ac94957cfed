/*
 * Builds the version page in code and fills it from two sides. Opening the page writes our own
 * version, the unit's firmware version and the serial number anew, while VersionCheckStep brings
 * the description and the verdict whenever it is called, whether or not the page is open. Links
 * and page switches go out through callbacks set from outside; as long as one is unset, the clicks
 * that need it do nothing.
 */
#include "editor/version/VersionPage.h"

#include "controls/ClickableTile.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/version/VersionCheck.h"
#include "link/core/Versions.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace irr::editor {

namespace {

const char* const kPageStyle = R"(
QFrame#Rectangle50 { background: #161C22; }
QFrame#Rectangle51 { background: #222B34; border: 1px solid #314253; border-radius: 12px; }
QLabel#Label151 { font-size: 44px; font-weight: 300; }
QLabel#Label152, QLabel#Label153, QLabel#Label155 { font-size: 20px; }
QLabel#Label154 { color: #FFB347; font-size: 20px; font-weight: 500; }
QLabel#Label156 { color: #00BFFF; font-size: 18px; text-decoration: underline; }
QLabel#lbCredits { color: #859094; font-size: 14px; }
QPlainTextEdit#Memo1 { background: #161C22; border: 1px solid #314253; border-radius: 6px; font-size: 16px; }
)";

const char* const kCredits =
    "Remote Control for the BLUMO : IR II. Built with Qt, FFTW, libsndfile, libsoxr and hidapi.";

// A version line reads the same whatever the unit's number format, on one line.
QString versionLine(QString text)
{
    // A text of "1,05" comes out as "1.05"; line breaks are dropped rather than turned into
    // spaces.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

QLabel* plainLabel(QWidget* parent, const QString& name, const QRect& where,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel* label = placeLabel(parent, name, QString(), where, align);
    label->setTextFormat(Qt::PlainText);  // outside text is shown, never interpreted
    return label;
}

}  // namespace

// Escaping makes an angle bracket in the text show as a plain character. The surrounding paragraph
// makes the tooltip rich text for certain, and pre-wrap keeps the line breaks and runs of spaces
// that rich text would otherwise fold.
QString plainTextHint(const QString& text)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

VersionPage::VersionPage(std::shared_ptr<link::LinkState> state, std::optional<QUrl> webHost, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), webHost_(std::move(webHost))
{
    // A build without a real host has nothing to link to: its placeholder is never opened.
    if (webHost_ && isPlaceholderHost(*webHost_))
        webHost_.reset();
    setObjectName(QStringLiteral("tabVersion"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kPageStyle));

    // A click anywhere on the page but its buttons and link closes it.
    auto* background = new controls::ClickableTile(this);
    background->setObjectName(QStringLiteral("Rectangle50"));
    background->setGeometry(0, 0, 1280, 720);
    background->setCursor(Qt::ArrowCursor);
    connect(background, &controls::ClickableTile::clicked, this, &VersionPage::backgroundClick);

    auto* card = new controls::ClickableTile(background);
    card->setObjectName(QStringLiteral("Rectangle51"));
    card->setGeometry(240, 50, 800, 620);
    card->setCursor(Qt::ArrowCursor);
    connect(card, &controls::ClickableTile::clicked, this, &VersionPage::backgroundClick);

    auto* close = placeButton(card, QStringLiteral("Layout283"), QStringLiteral("CLOSE"), QRect(676, 16, 108, 42));
    connect(close, &QPushButton::clicked, this, &VersionPage::closeButtonClick);

    placeLabel(card, QStringLiteral("Label151"), QStringLiteral("BLUMO:IR II"), QRect(0, 40, 800, 64),
               Qt::AlignCenter);
    softwareVersion_ = plainLabel(card, QStringLiteral("Label152"), QRect(70, 118, 660, 30));
    hardwareVersion_ = plainLabel(card, QStringLiteral("Label153"), QRect(70, 152, 660, 30));
    serial_ = plainLabel(card, QStringLiteral("Label155"), QRect(70, 186, 660, 30));

    // Stays hidden until VersionCheckStep finds a newer version.
    downloadNotice_ = plainLabel(card, QStringLiteral("Label154"), QRect(70, 226, 660, 32), Qt::AlignCenter);
    downloadNotice_->setEnabled(false);
    downloadNotice_->hide();

    description_ = new QPlainTextEdit(card);
    description_->setObjectName(QStringLiteral("Memo1"));
    description_->setGeometry(70, 268, 660, 226);
    description_->setReadOnly(true);
    description_->setTextInteractionFlags(Qt::NoTextInteraction);  // a click closes the page
    description_->setFocusPolicy(Qt::NoFocus);
    // In a scroll area the mouse events arrive at the viewport, not at the edit itself, so the
    // click is taken there.
    controls::onClick(description_->viewport(), [this] { backgroundClick(); });
    description_->hide();  // until the online check brings a description to show

    auto* beta = placeButton(card, QStringLiteral("Layout214"), QStringLiteral("BETA VERSION"),
                             QRect(70, 512, 240, 46));
    connect(beta, &QPushButton::clicked, this, &VersionPage::betaPageClick);

    QLabel* web = plainLabel(card, QStringLiteral("Label156"), QRect(330, 512, 400, 46),
                             Qt::AlignRight | Qt::AlignVCenter);
    if (webHost_)
        web->setText(webHost_->host());
    web->setCursor(Qt::PointingHandCursor);
    controls::onClick(web, [this] { productPageClick(); });
    beta->setVisible(webHost_.has_value());
    web->setVisible(webHost_.has_value());

    QLabel* credits = placeLabel(card, QStringLiteral("lbCredits"), QString::fromLatin1(kCredits),
                                 QRect(70, 568, 660, 36), Qt::AlignCenter);
    credits->setWordWrap(true);
}

// Both widgets are kept as plain pointers and not owned, so they must live as long as
// VersionCheckStep can be called. Either may be null; its part of the notice is then left out.
void VersionPage::setNotice(QWidget* newVersionNotice, QLabel* lbNewVersion)
{
    newVersionNotice_ = newVersionNotice;
    lbNewVersion_ = lbNewVersion;
}

// The page is made current first and its three lines are then written again, so they show what the
// link state holds at this opening.
void VersionPage::openVersionPageClick()
{
    if (showMainPage_)
        showMainPage_(QStringLiteral("tabVersion"));
    struct UnitTexts {
        std::string firmware;
        std::string serial;
    };
    // The two strings are copied out, so the labels are set from the copies and nothing refers
    // into the images once the call has returned.
    const UnitTexts unit = state_->withImages([](const link::LinkImages& images) {
        return UnitTexts{images.HWVersion, images.SerialNo};
    });
    softwareVersion_->setText(versionLine(QStringLiteral("Software Version : ") + QString::fromLatin1(link::SWVersion)));
    hardwareVersion_->setText(versionLine(QStringLiteral("Hardware Version : ") + fromUnitText(unit.firmware)));
    serial_->setText(versionLine(QStringLiteral("Serial : [") + fromUnitText(unit.serial) + QStringLiteral("]")));
}

// Closing means going back to tabDesktop; the page itself is neither destroyed nor cleared.
void VersionPage::backgroundClick()
{
    if (showMainPage_)
        showMainPage_(QStringLiteral("tabDesktop"));
}

void VersionPage::closeButtonClick()
{
    backgroundClick();
}

void VersionPage::productPageClick()
{
    open(kProductPagePath);
}

void VersionPage::betaPageClick()
{
    open(kBetaDownloadPath);
}

// Both link handlers come through here. Without a host or an opener nothing happens, so the
// handlers need no checks of their own.
void VersionPage::open(const char* path)
{
    // Only our own fixed addresses are ever opened.
    if (webHost_ && opener_)
        opener_(webAddress(*webHost_, path));
}

// The texts are kept and the description is updated whatever the verdict; only a Newer verdict
// goes on to the download notice and the tooltip.
void VersionPage::VersionCheckStep(const QString& versionText, const QString& versionDesc)
{
    versionText_ = versionText;
    versionDesc_ = versionDesc;

    description_->clear();
    description_->appendPlainText(versionDesc_);
    // A description of only spaces or line breaks leaves the box hidden.
    description_->setVisible(!versionDesc_.trimmed().isEmpty());

    // Hidden before the comparison, so the editor page's notice stays up only if this very call
    // finds a newer version.
    if (newVersionNotice_)
        newVersionNotice_->hide();
    if (compareWithOwnVersion(versionText_, link::SWVersion) != VersionVerdict::Newer)
        return;
    downloadNotice_->setEnabled(true);
    downloadNotice_->setVisible(true);
    downloadNotice_->setText(QString::fromLatin1(kDownloadNotice));
    if (newVersionNotice_)
        newVersionNotice_->show();
    if (lbNewVersion_)
        lbNewVersion_->setToolTip(plainTextHint(versionDesc_));
}

}  // namespace irr::editor
