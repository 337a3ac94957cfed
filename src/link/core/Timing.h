#pragma once
// Every pause and time-out of the link in one place. The defaults are the
// unit's; tests pass shorter ones.

#include <chrono>

namespace irr::link {

using Millis = std::chrono::milliseconds;

struct Timing {
    Millis afterPass{100};        // USB/BLE task sleep after a served pass
    Millis editSettle{5};         // an edit's handler writes several fields: let it finish before comparing
    Millis usbSearch{500};        // USB task sleep while no unit is on USB
    Millis usbWhileBle{1000};     // USB task sleep while the unit is on Bluetooth LE
    Millis replyShort{4000};      // settings, IR name, preset block
    Millis replyPCMap{5000};
    Millis replyFwErase{40000};   // firmware update: erasing the flash before the chunks
    Millis replyFwChunk{6000};    // firmware update: one 32-byte chunk written
    Millis fwRebootWait{444};     // after the finish frame, before the waiting screen
    Millis replyIRSave{4000};     // store a preview buffer in a slot
    Millis replyIRDelete{4000};
    Millis replyIRBlock{10000};   // one 64-byte block of a slot image
    Millis replyIRErase{100000};  // erase the whole IR library
    Millis goodbyeWait{600};      // window close after queuing the goodbye
    Millis bleDiscovery{1500};
    Millis bleSettle{300};        // after the MTU request
    Millis bleSearch{500};        // BLE task sleep while no Bluetooth LE link is up
    Millis bleWhileUsb{1000};     // BLE task sleep while the unit is on USB
    Millis bleConnect{10000};     // bound on connecting, finding the services and subscribing
    Millis bleReply{5000};        // bound on each answer of the Bluetooth LE read-out
    Millis bleAnswerGrace{250};   // after a cut or wrong answer: the whole one, if any, comes within this
    Millis bleRetryFirst{2000};   // first wait before linking again after the unit refused the link
    Millis bleRetryMax{30000};    // the wait doubles after each refusal up to this
    Millis uiCallPoll{50};        // how often a blocked call onto the main thread looks at StopThreads
    Millis taskJoin{3000};        // bound on joining the link tasks at close
};

}  // namespace irr::link
