#pragma once

#include "controls/KnobCore.h"
#include "controls/KnobSetup.h"
#include "controls/KnobStyle.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace irr::controls {

// What the rotary and the pan knob share as widgets: the properties the pages
// set, the change and double-click signals, painting and pointer forwarding.
// The maths lives in the KnobCore; this class only paints it and feeds it.
class KnobWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float kMin READ kMin WRITE setKMin)
    Q_PROPERTY(float kMax READ kMax WRITE setKMax)
    Q_PROPERTY(float kStep READ kStep WRITE setKStep)
    Q_PROPERTY(float Kvalue READ Kvalue WRITE SetKvalue)
    Q_PROPERTY(float Value READ value WRITE setValue)
    Q_PROPERTY(float Frequency READ frequency WRITE setFrequency)
    Q_PROPERTY(int kDig READ kDig WRITE setKDig)
    Q_PROPERTY(bool ShowValue READ showValue WRITE setShowValue)
    Q_PROPERTY(bool Tracking READ tracking WRITE setTracking)
    Q_PROPERTY(QString StyleLookup READ styleLookup WRITE setStyleLookup)

public:
    ~KnobWidget() override;

    // Applies a whole setup in the order the grid needs: text switch, decimals,
    // grid, initial value, type, wheel factor, style, tracking.
    void configure(const KnobSetup& setup);

    float kMin() const { return core_->kMin(); }
    float kMax() const { return core_->kMax(); }
    float kStep() const { return core_->kStep(); }
    void setKMin(float v) { core_->setKMin(v); }
    void setKMax(float v) { core_->setKMax(v); }
    void setKStep(float v) { core_->setKStep(v); }

    // The display value (three decimals) and its setter, which moves the knob
    // and emits changed() when the angle changes.
    float Kvalue() const { return core_->kvalue(); }
    void SetKvalue(float v) { core_->setKvalue(v); }

    KnobValueType kValueType() const { return core_->valueType(); }
    void setKValueType(KnobValueType t) { core_->setValueType(t); }
    int kDig() const { return core_->kDig(); }
    void setKDig(int digits) { core_->setKDig(digits); }

    bool showValue() const { return core_->showValue(); }
    void setShowValue(bool on) { core_->setShowValue(on); }
    bool tracking() const { return core_->tracking(); }
    void setTracking(bool on) { core_->setTracking(on); }

    // The angle in degrees.
    float value() const { return core_->value(); }
    void setValue(float angle) { core_->setValue(angle); }
    float frequency() const { return core_->frequency(); }
    void setFrequency(float degrees) { core_->setFrequency(degrees); }

    QString styleLookup() const { return styleLookup_; }
    void setStyleLookup(const QString& name);
    KnobStyleKind styleKind() const { return styleKind_; }

    // The value text as the knob computes it (drawn only with ShowValue on).
    QString valueText() const { return QString::fromStdString(core_->text()); }

    void setTickArray(const std::vector<float>& points) { core_->setTickArray(points); }
    const std::vector<float>& tickArray() const { return core_->tickArray(); }

    KnobCore& core() { return *core_; }
    const KnobCore& core() const { return *core_; }

    QSize sizeHint() const override;

signals:
    // The knob's change event: every change of the angle while tracking, once
    // at the release otherwise, and the release rule.
    void changed();
    void doubleClicked();

protected:
    KnobWidget(std::unique_ptr<KnobCore> core, bool panKnob, QWidget* parent);

    virtual void applyWheelFactor(float factor) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::unique_ptr<KnobCore> core_;
    bool panKnob_;
    QString styleLookup_;
    KnobStyleKind styleKind_;
};

}  // namespace irr::controls
