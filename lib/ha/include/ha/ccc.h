// Checks and preparation of a virtual-machine cluster around an upgrade.
#pragma once

int CCCIsRunning();
int CCCUpgradePrepare();
