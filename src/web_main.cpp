#include <exception>
#include <memory>

#include "platform/web/web_platform.h"
#include "screens/screen_loop.h"
#include "web_file_layer.h"

// The browser's entry: the same program as main.cpp on the web platform. The page has made
// the saved-game folder the current directory before this runs.
int main() {
    const std::unique_ptr<zk::WebPlatform> web = zk::openWebPlatform();
    zk::WebFileLayer files;
    try {
        switch (zk::runProgram(*web, &files)) {
            case zk::ProgramEnd::Finished:
                web->announceEnd("finished");
                break;
            case zk::ProgramEnd::Failed:
                web->announceEnd("failed");
                break;
            case zk::ProgramEnd::Break:
                web->announceEnd("break");
                break;
            case zk::ProgramEnd::InputClosed:
                web->announceEnd("closed");
                break;
        }
    } catch (const std::exception& failure) {
        web->announceEnd("fault", failure.what());
    } catch (...) {
        web->announceEnd("fault", "unknown failure");
    }
    return 0;
}
