// The pre-upgrade compatibility check (-p).
#pragma once

int UpgradePreCheck();
