/*
 * Builds and compares the decoder's events; equality takes in kind, both key bytes and value, so
 * two events of one kind can still differ.
 */
#include "platform/terminal/input_event.h"

namespace zk {

bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key.code == b.key.code && a.key.scan == b.key.scan &&
           a.value == b.value;
}

InputEvent keyEvent(uint8_t code, uint8_t scanCode) {
    return {InputEvent::Kind::Key, Key{code, scanCode}, 0};
}

InputEvent keyDownEvent() {
    return {InputEvent::Kind::KeyDown, Key{}, 0};
}

}  // namespace zk
