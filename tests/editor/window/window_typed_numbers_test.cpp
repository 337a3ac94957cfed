// Numbers typed into the window's boxes as a player types them: a comma or
// the keypad's decimal key for the decimal point, a number past the box's
// range, a separator where the box takes whole numbers. Nothing typed may
// vanish unseen: a key a box does not take shows the box's refusal mark.
#include "support/window/WindowDriver.h"

#include "link/core/DeviceProtocol.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace irr::sim {
namespace {

using link::LinkImages;

constexpr int kKeypadPoint = -1;  // in a key list: the keypad's decimal key (a comma on a German keypad)

struct TypedCase {
    const char* what;
    std::vector<const char*> route;  // clicks from the preset view to the box
    const char* box;
    std::vector<int> keys;  // characters, or kKeypadPoint
    const char* shownBeforeEnter;
    bool refused;  // the box's refusal mark is up after the keys
    int (*stored)(const WindowDriver&);
    int expected;
};

std::vector<int> chars(const char* text)
{
    std::vector<int> out;
    for (const char* c = text; *c; ++c)
        out.push_back(*c);
    return out;
}
std::vector<int> withKeypadPoint(const char* before, const char* after)
{
    std::vector<int> out = chars(before);
    out.push_back(kKeypadPoint);
    for (int c : chars(after))
        out.push_back(c);
    return out;
}

int gain0(const WindowDriver& d) { return d.preset().EQ.Gain[0]; }
int q0(const WindowDriver& d) { return d.preset().EQ.Q[0]; }
int freq0(const WindowDriver& d) { return d.preset().EQ.Freq[0]; }
int presetTempo(const WindowDriver& d) { return d.preset().General.BPM; }
int startFrom(const WindowDriver& d) { return d.settings().StartFrom; }
int btPassword(const WindowDriver& d) { return static_cast<int>(d.settings().BTPass) ^ link::kBTPassMask; }

void startImages(LinkImages& im)
{
    im.Preset.EQ.Gain[0] = 120;
    im.Preset.EQ.Q[0] = 10;
    im.Preset.EQ.Freq[0] = 1000;
    im.Preset.General.UseGlobalBPM = 0;
    im.Preset.General.BPM = 120;
    im.Settings.StartFrom = 3;
    im.Settings.BTPass = 5678 ^ link::kBTPassMask;
}

WindowDriver::Options startOptions()
{
    WindowDriver::Options options;
    options.images = startImages;
    return options;
}

const std::vector<const char*> kBand0{"RadioButton11", "Layout605"};
const std::vector<const char*> kSettings{"Layout476"};

const std::vector<TypedCase> kTypedCases{
    {"a comma in GAIN", kBand0, "NumberBox10", chars("0,5"), "0.5", false, gain0, 125},
    {"a comma in a negative GAIN", kBand0, "NumberBox10", chars("-2,5"), "-2.5", false, gain0, 95},
    {"the keypad's decimal key in GAIN", kBand0, "NumberBox10", withKeypadPoint("0", "5"), "0.5", false, gain0, 125},
    {"a comma in Q", kBand0, "NumberBox2", chars("0,7"), "0.7", false, q0, 7},
    {"a second decimal in Q", kBand0, "NumberBox2", chars("0,75"), "0.7", true, q0, 7},
    {"GAIN past its top", kBand0, "NumberBox10", chars("15"), "12.0", true, gain0, 240},
    {"GAIN past its bottom", kBand0, "NumberBox10", chars("-13"), "-12.0", true, gain0, 0},
    {"FREQUENCY takes no comma", kBand0, "NumberBox1", chars("2,"), "2", true, freq0, 2},
    {"FREQUENCY past 20000", kBand0, "NumberBox1", chars("25000"), "20000", true, freq0, 20000},
    {"the tempo takes no comma", {}, "nbTempo", chars("99,"), "99", true, presetTempo, 99},
    {"the tempo takes no keypad decimal", {}, "nbTempo", withKeypadPoint("99", ""), "99", true, presetTempo, 99},
    {"the tempo past 999", {}, "nbTempo", chars("1500"), "999", true, presetTempo, 999},
    {"a letter in the tempo", {}, "nbTempo", chars("9x"), "9", true, presetTempo, 9},
    {"START FROM PRESET past 127", kSettings, "nbStartBank", chars("200"), "127", true, startFrom, 127},
    {"a fifth password digit", kSettings, "NumberBox31", chars("12345"), "1234", true, btPassword, 1234},
};

bool markShown(WindowDriver& d, const char* box)
{
    const QWidget* mark = d.find(box)->findChild<QWidget*>(QStringLiteral("refusalMark"));
    return mark && mark->isVisible();
}

QString boxText(WindowDriver& d, const char* box)
{
    QWidget* w = d.find(box);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return w->findChild<QLineEdit*>()->text();
}

void typeCase(const TypedCase& c)
{
    SCOPED_TRACE(c.what);
    WindowDriver driver(startOptions());
    for (const char* step : c.route)
        ASSERT_TRUE(driver.click(QString::fromLatin1(step)));
    ASSERT_TRUE(driver.click(QString::fromLatin1(c.box)));
    driver.key(Qt::Key_A, Qt::ControlModifier);
    for (int k : c.keys) {
        if (k == kKeypadPoint)
            driver.key(Qt::Key_Comma, Qt::KeypadModifier);
        else
            driver.keys(QString(QChar(k)));
    }
    EXPECT_EQ(boxText(driver, c.box), QString::fromLatin1(c.shownBeforeEnter));
    EXPECT_EQ(markShown(driver, c.box), c.refused);
    driver.key(Qt::Key_Return);
    EXPECT_EQ(c.stored(driver), c.expected);
}

TEST(WindowTypedNumbers, CommasRangesAndRefusalsUnderTheCLocale)
{
    for (const TypedCase& c : kTypedCases)
        typeCase(c);
}

// The same hands on a comma desktop: the program's and the C library's
// locale both German. scripts/setup.sh generates the locale.
TEST(WindowTypedNumbers, CommasRangesAndRefusalsUnderACommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale: run scripts/setup.sh";
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const TypedCase& c : kTypedCases)
        typeCase(c);
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}

// The Bluetooth password is a password field: dots, an eye to read it back,
// and no stepping by the wheel, the arrow keys or spin arrows.
TEST(WindowTypedNumbers, TheBluetoothPasswordIsMaskedAndNeverSteps)
{
    WindowDriver driver(startOptions());
    ASSERT_TRUE(driver.click("Layout476"));
    auto* box = driver.find<QLineEdit>("NumberBox31");
    ASSERT_NE(box, nullptr) << "a password field, not a spin box with arrows";
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->findChild<QAbstractSpinBox*>(), nullptr);

    const int before = static_cast<int>(driver.settings().BTPass);
    driver.wheel("NumberBox31", 1);
    driver.wheel("NumberBox31", -3);
    driver.click("NumberBox31");
    driver.key(Qt::Key_Up);
    driver.key(Qt::Key_PageUp);
    driver.key(Qt::Key_Down);
    EXPECT_EQ(static_cast<int>(driver.settings().BTPass), before);
    EXPECT_EQ(box->text(), QStringLiteral("5678"));

    // The eye shows the digits and hides them again.
    ASSERT_TRUE(driver.click("NumberBox31Reveal"));
    EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(box->displayText(), QStringLiteral("5678"));
    ASSERT_TRUE(driver.click("NumberBox31Reveal"));
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);

    // Typed digits count once they are entered, by leaving the box too.
    driver.click("NumberBox31");
    driver.key(Qt::Key_A, Qt::ControlModifier);
    driver.keys("42");
    EXPECT_EQ(static_cast<int>(driver.settings().BTPass), before);
    driver.click("nbStartBank");
    EXPECT_EQ(btPassword(driver), 42);
}

// The Bluetooth link's own PIN overlay keeps its dots.
TEST(WindowTypedNumbers, TheBluetoothPinOverlayKeepsItsDots)
{
    WindowDriver driver(startOptions());
    auto* pin = driver.find<QAbstractSpinBox>("NumberBox9");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->findChild<QLineEdit*>()->echoMode(), QLineEdit::Password);
}

}  // namespace
}  // namespace irr::sim
