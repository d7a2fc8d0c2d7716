#include "console/console.h"

namespace zk {

Console::Console(Platform& owner)
    : platform(owner),
      keys(owner.keyQueue()),
      pollObserver(owner.pollObserver()),
      // What the system showed before the game's first setScreenMode: one page of 80 x 25.
      pages(1, std::vector<Cell>(static_cast<std::size_t>(width * height))) {}

void presentIfChanged(Console& console) {
    if (!console.pageChanged) {
        return;
    }
    DisplayImage image;
    image.mode = console.mode;
    image.width = console.width;
    image.height = console.height;
    image.cells = &console.pages[0];
    image.background = console.background;
    image.mark = console.editMark;
    image.reach = console.reach;
    console.platform.present(image);
    console.pageChanged = false;
}

}  // namespace zk
