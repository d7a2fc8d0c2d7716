/*
 * Makes the colour dumps that screen tests compare as strings.
 */
#include "support/screen_fixture.h"

#include "support/screen_dump.h"

namespace zk {

// The text must bring the newline that ends the background line: "\nA B\n" with digit 1 gives the
// row "1.1".
std::string paint(std::string_view text, char digit, int background) {
    std::string colors = "\nbackground " + std::to_string(background);
    for (char ch : text) {
        colors += ch == ' ' || ch == '\n' ? (ch == ' ' ? '.' : '\n') : digit;
    }
    return colors;
}

std::string colorDump(const PresentedImage& image) {
    return "\nbackground " + std::to_string(image.background) + joinRows(colorRowsOf(image));
}

}  // namespace zk
