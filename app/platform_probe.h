#pragma once

// Whether a Qt platform can serve this process, asked where asking cannot harm it.

#include <QByteArray>

namespace thlm {

// Whether the platform `entry` (a name with its options, such as "linuxfb:fb=/dev/fb1") starts and
// finds a screen, asked of a child process that writes nothing: a platform that cannot start may end
// the process that tries it (eglfs without an EGL display), or start without a screen (linuxfb
// without a framebuffer), where no window can be made. A child that cannot be made, or that has
// not answered within seconds, counts as a platform that does not start.
bool platformStartsWithAScreen(const QByteArray& entry);

} // namespace thlm
