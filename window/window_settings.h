#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

namespace twinpics {

// What the window keeps from one run to the next, under the application's reverse-DNS id.
struct WindowSettings {
    std::int32_t imageType = 0;
    bool ask = true;
    bool moveToTrash = false;
    QByteArray geometry;
    std::string lastFolder; // bytes, as the file system spells it

    static WindowSettings load();
    void save() const;
};

} // namespace twinpics
