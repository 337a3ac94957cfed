/*
 * Judges each typed character before a number box gets it. takeTypedNumbers attaches one filter to
 * a box; its eventFilter works out the text the key would produce and asks judge for a verdict. A
 * refused key is swallowed, a clamped one replaces the text with the limit, and an accepted one is
 * sent on to the box, whose reaction is then checked. RefusalMark shows refusals as a brief
 * outline and a tooltip with the reason.
 */
#include "controls/TypedNumbers.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <tuple>

namespace irr::controls {

namespace {

constexpr int kMarkShownMs = 1500;
const QColor kMarkColour(0xFF, 0x45, 0x3A);

bool isSeparator(const QString& text) { return text == QLatin1String(",") || text == QLatin1String("."); }

// The digits before and after the point of a typed number; false when the
// text is no number on the way (a letter, a second point, a sign not first).
bool splitNumber(const QString& text, bool signAllowed, QString& whole, QString& fraction, bool& hasPoint)
{
    // With a sign allowed, "-2.5" gives whole "2" and fraction "5"; "1.2.3" fails at the second
    // point. Empty text passes with both parts empty.
    hasPoint = false;
    whole.clear();
    fraction.clear();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && i == 0 && signAllowed)
            continue;
        if (c == QLatin1Char('.')) {
            if (hasPoint)
                return false;
            hasPoint = true;
        } else if (c.isDigit()) {
            (hasPoint ? fraction : whole) += c;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- the mark ----------------------------------------------------------------

RefusalMark::RefusalMark(QWidget* box)
    : QWidget(box)
    , box_(box)
    , usualTip_(box->toolTip())
{
    setObjectName(QStringLiteral("refusalMark"));
    // The mark covers the whole box, so clicks have to pass through it to the box below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void RefusalMark::flag(const QString& reason)
{
    // Taken at each refusal, because the box may have been resized since the last one.
    setGeometry(box_->rect());
    raise();
    QWidget::show();
    box_->setToolTip(reason);
    // The newest refusal keeps the mark up for its full time.
    auto* timer = findChild<QTimer*>();
    // The timer is created at the first refusal and found again as a child afterwards; start() on
    // a running timer begins its interval anew.
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] {
            hide();
            // This is the tooltip the box had when the mark was constructed, not one set later.
            box_->setToolTip(usualTip_);
        });
    }
    timer->start(kMarkShownMs);
}

void RefusalMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kMarkColour, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the path, so an inset of 1 keeps the outline from being cut
    // off at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

// ---- the filter ----------------------------------------------------------------

TypedNumberFilter::TypedNumberFilter(QWidget& keysTo, QLineEdit& edit, TypedNumberRules rules)
    : QObject(&keysTo)
    , keysTo_(keysTo)
    , edit_(edit)
    , rules_(rules)
    , mark_(new RefusalMark(&keysTo))
{
    // The filter and its mark are both children of the widget they watch, so they are destroyed
    // with it.
    keysTo.installEventFilter(this);
}

void TypedNumberFilter::takeRangeFromBox()
{
    // Read again for every judged key, so a range changed after the filter was attached still
    // counts. For other widgets the range in the rules stands.
    if (const auto* d = qobject_cast<const QDoubleSpinBox*>(&keysTo_)) {
        rules_.minimum = d->minimum();
        rules_.maximum = d->maximum();
    } else if (const auto* i = qobject_cast<const QSpinBox*>(&keysTo_)) {
        rules_.minimum = i->minimum();
        rules_.maximum = i->maximum();
    }
}

QString TypedNumberFilter::numberText(double v) const
{
    // QString::number ignores the locale, so the text has a point as its separator, as splitNumber
    // expects.
    return rules_.decimals > 0 ? QString::number(v, 'f', rules_.decimals) : QString::number(std::llround(v));
}

TypedNumberFilter::Verdict TypedNumberFilter::judge(const QString& candidate, QString& reason, QString& clamped)
{
    takeRangeFromBox();
    const QString range = QStringLiteral("%1 to %2").arg(numberText(rules_.minimum), numberText(rules_.maximum));
    QString whole;
    QString fraction;
    bool hasPoint = false;
    if (!splitNumber(candidate, rules_.minimum < 0, whole, fraction, hasPoint)) {
        reason = QStringLiteral("Numbers only: ") + range;
        return Verdict::refuse;
    }
    if (hasPoint && rules_.decimals == 0) {
        reason = QStringLiteral("Whole numbers only: ") + range;
        return Verdict::refuse;
    }
    if (fraction.size() > rules_.decimals) {
        reason = (rules_.decimals == 1 ? QStringLiteral("One decimal at most: ")
                                       : QStringLiteral("%1 decimals at most: ").arg(rules_.decimals)) + range;
        return Verdict::refuse;
    }
    // The sign and the point do not count: "-12.5" has three digits.
    if (rules_.maxDigits > 0 && whole.size() + fraction.size() > rules_.maxDigits) {
        reason = QStringLiteral("%1 digits at most").arg(rules_.maxDigits);
        return Verdict::refuse;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return Verdict::take;  // a sign or a point on its own: the number is still coming
    const double typed = QString(candidate).replace(QLatin1String("-."), QLatin1String("-0.")).toDouble();
    const bool pastTop = typed > rules_.maximum;
    // A positive number below the minimum may still grow: in a box from 20 to 300, "2" can become
    // "200", so it is taken. A negative one only moves further from zero with more digits, so with
    // a minimum of -60, "-61" is already past the bottom.
    const bool pastBottom = typed < rules_.minimum && rules_.minimum < 0 && typed < 0;
    if (!pastTop && !pastBottom)
        return Verdict::take;
    reason = range;
    if (!rules_.clampToRange)
        return Verdict::refuse;
    // In a box from -60 to 10 with one decimal, typing "12" puts "10.0" in the box.
    clamped = numberText(pastTop ? rules_.maximum : rules_.minimum);
    return Verdict::clamp;
}

bool TypedNumberFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The key sent on below passes through this same filter; without the forwarding_ test it would
    // be judged and sent again without end.
    if (watched != &keysTo_ || event->type() != QEvent::KeyPress || forwarding_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;  // Enter, arrows, Backspace, shortcuts: the box's own

    // Both separators, and the keypad's decimal key whatever it gives, are the point.
    const QString typed = isSeparator(text) ? QStringLiteral(".") : text;
    // Builds the text as it would be after the key: with the 5 of "1.5" selected, typing 7 gives
    // "1.7".
    QString candidate = edit_.text();
    if (edit_.hasSelectedText())
        candidate.replace(edit_.selectionStart(), edit_.selectedText().size(), typed);
    else
        candidate.insert(edit_.cursorPosition(), typed);

    QString reason;
    QString clamped;
    switch (judge(candidate, reason, clamped)) {
    case Verdict::refuse:
        mark_->flag(reason);
        // Returning true ends the event here, so the box never sees the refused key.
        return true;
    case Verdict::clamp:
        edit_.setText(clamped);
        edit_.setCursorPosition(static_cast<int>(clamped.size()));
        mark_->flag(reason);
        return true;
    case Verdict::take:
        break;
    }

    // Hand the key on (as "." where it was a comma) and check that the box took it.
    const auto before = std::make_tuple(edit_.text(), edit_.cursorPosition(), edit_.hasSelectedText());
    // When a comma became a point, the key code has to change along with the text so that the two
    // agree.
    QKeyEvent forwarded(QEvent::KeyPress, typed == text ? key->key() : Qt::Key_Period,
                        key->modifiers() & ~Qt::KeypadModifier, typed, key->isAutoRepeat(), 1);
    forwarding_ = true;
    QCoreApplication::sendEvent(&keysTo_, &forwarded);
    forwarding_ = false;
    // Cursor and selection are compared as well as the text: typing 5 over a selected "5" leaves
    // the text alone but drops the selection, and that counts as taken.
    if (std::make_tuple(edit_.text(), edit_.cursorPosition(), edit_.hasSelectedText()) == before)
        mark_->flag(QStringLiteral("%1 to %2").arg(numberText(rules_.minimum), numberText(rules_.maximum)));
    else
        mark_->hide();
    return true;
}

TypedNumberFilter& takeTypedNumbers(QAbstractSpinBox& box, int decimals, bool clampToRange)
{
    TypedNumberRules rules;
    rules.decimals = decimals;
    rules.clampToRange = clampToRange;
    // A number left below the minimum (0 in a box from 1) becomes the minimum
    // when entered, rather than silently the previous value.
    box.setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // A second call for the same box updates the rules of its filter; adding another would have
    // two filters judging each key.
    for (QObject* child : box.children())
        if (auto* existing = dynamic_cast<TypedNumberFilter*>(child)) {
            existing->setRules(rules);
            return *existing;
        }
    // The box becomes the parent and owns the new filter, so callers must not delete it.
    return *new TypedNumberFilter(box, *box.findChild<QLineEdit*>(), rules);
}

}  // namespace irr::controls
