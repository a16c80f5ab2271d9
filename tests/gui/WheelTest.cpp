// The wheel in whole notches: mouse notches, a touchpad's small angles and pixels that add
// up, the turn back, Alt's horizontal wheel, and events too large to be a hand's.

#include <QTest>
#include <climits>

#include "gui/Application.h"
#include "gui/Wheel.h"

using namespace kelpo;

namespace {

QWheelEvent Wheel(QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = {}) {
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, modifiers,
                       Qt::NoScrollPhase, false);
}

} // namespace

class TWheelTest : public QObject {
    Q_OBJECT
private slots:
    void NotchesAddUpAcrossEvents() {
        struct TStep {
            QPoint Angle;
            QPoint Pixels;
            Qt::KeyboardModifiers Modifiers;
            int Down;
        };
        const TStep steps[] = {
            {{0, -120}, {}, {}, 1}, // a mouse notch towards the user: down the view
            {{0, 120}, {}, {}, -1}, // away: up
            {{0, -360}, {}, {}, 3}, // three at once
            {{0, -50}, {}, {}, 0},  // a touchpad's small angles...
            {{0, -50}, {}, {}, 0},  //
            {{0, -50}, {}, {}, 1},  // ...make a notch, 30 kept
            {{0, -90}, {}, {}, 1},  // with what was kept
            {{0, 60}, {}, {}, 0},   // turned back: what was kept is dropped, not paid back
            {{0, 60}, {}, {}, -1},  //
            {{-120, 0}, {}, Qt::AltModifier, 1},      // Alt: X11's horizontal wheel
            {{120, 0}, {}, Qt::AltModifier, -1},      //
            {{0, -120}, {}, Qt::AltModifier, 1},      // Alt on a system that keeps it vertical
            {{-120, 0}, {}, {}, 0},                   // a sideways scroll moves nothing
            {{0, -120}, {0, -20}, {}, 0},             // pixels where given, 45 a notch here
            {{0, -120}, {0, -20}, {}, 0},             //
            {{0, -120}, {0, -20}, {}, 1},             // 60: one notch, 15 kept
            {{0, 0}, {0, 100}, {}, -2},               // the turn back drops the 15
            {{0, 0}, {-90, 0}, Qt::AltModifier, 2},   // Alt's pixels alike
            {{0, 0}, {-90, 0}, Qt::ShiftModifier, 0}, //
        };
        TWheelNotches wheel(45);
        int i = 0;
        for (const TStep& step : steps) {
            const QWheelEvent event = Wheel(step.Angle, step.Pixels, step.Modifiers);
            QVERIFY2(wheel.NotchesDown(event) == step.Down, qPrintable(QString::number(i)));
            ++i;
        }
    }

    void HugeEventsAreBounded() {
        TWheelNotches wheel(45);
        const QWheelEvent down = Wheel({0, INT_MIN + 1});
        const QWheelEvent up = Wheel({0, INT_MAX});
        QCOMPARE(wheel.NotchesDown(down), TWheelNotches::MaxNotches);
        QCOMPARE(wheel.NotchesDown(down), TWheelNotches::MaxNotches);
        QCOMPARE(wheel.NotchesDown(up), -TWheelNotches::MaxNotches);
        const QWheelEvent pixels = Wheel({}, {0, INT_MAX});
        QCOMPARE(wheel.NotchesDown(pixels), -TWheelNotches::MaxNotches);
        // Nothing kept from them makes a notch of its own.
        QCOMPARE(wheel.NotchesDown(Wheel({0, 1})), 0);
        QCOMPARE(TWheelNotches(0).NotchesDown(Wheel({}, {0, -3})), 3); // one pixel at least
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TWheelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WheelTest.moc"
