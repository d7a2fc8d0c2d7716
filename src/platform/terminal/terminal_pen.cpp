/*
 * Builds one SGR sequence from the differences between the pen and a cell's look. penChange
 * gathers attribute and colour parameters in a single Sgr, and the helpers update the pen as they
 * add them. The returned bytes must therefore reach the terminal, or later differences start from
 * a wrong pen.
 */
#include "platform/terminal/terminal_pen.h"

#include <string_view>

#include "platform/terminal/escape_sequences.h"

namespace zk {

namespace {

struct Sgr {
    std::string params;
    void add(std::string_view p) {
        if (!params.empty()) {
            params += ';';
        }
        params += p;
    }
};

// From an unknown pen every attribute is set or reset.
void changeAttributes(Sgr& sgr, Pen& pen, const CellLook& want) {
    const int attributes = attributesOf(want);
    if (pen.attributes == attributes) {
        return;
    }
    // Inverting makes both bits differ: wanting underline alone sends 4 and 27.
    const int was = pen.attributes < 0 ? ~attributes : pen.attributes;
    if ((was ^ attributes) & 1) {
        sgr.add(want.underline ? "4" : "24");
    }
    if ((was ^ attributes) & 2) {
        sgr.add(want.reverse ? "7" : "27");
    }
    pen.attributes = attributes;
}

void changeColor(Sgr& sgr, int& penColor, int want, bool background, ColorDepth depth) {
    if (penColor == want) {
        return;
    }
    std::string p;
    appendColor(p, want, background, depth);
    sgr.add(p);
    penColor = want;
}

}  // namespace

int attributesOf(const CellLook& look) {
    return (look.underline ? 1 : 0) | (look.reverse ? 2 : 0);
}

bool plainBlank(const CellLook& look) {
    return look.ch == ' ' && !look.underline && !look.reverse;
}

std::string penChange(Pen& pen, const CellLook& want, ColorDepth depth) {
    Sgr change;
    changeAttributes(change, pen, want);
    // At depth None appendColor adds nothing, and an empty parameter after a ';' would read as 0,
    // a reset.
    if (depth != ColorDepth::None) {
        if (want.ch != ' ' || want.underline) {
            changeColor(change, pen.fg, want.fg, false, depth);
        }
        changeColor(change, pen.bg, want.bg, true, depth);
    }
    // An SGR without parameters is a full reset, so no change must give no bytes.
    return change.params.empty() ? std::string() : sgr(change.params);
}

}  // namespace zk
