// A tray host (trayer) on the test display for the cases that click the tray icon, ended by
// its process id; and where in it the program's icon is.
#pragma once

#include <sys/types.h>

namespace e2e {

class CTrayHost {
 public:
  ~CTrayHost();
  // Starts trayer and waits until its panel is on the screen.
  bool Start();
  void Stop();
  // The centre of the embedded icon of the program with this process id (its window in the
  // panel carries the program's WM_CLASS "ZQGame"); false while there is none.
  bool FindIcon(int* pX, int* pY) const;

 private:
  pid_t m_pid = -1;
};

}  // namespace e2e
