// Mounting the boot partitions under the system-wide boot semaphore.
#pragma once

int BRENBootPartLock();
int BRENBootPartUnlock();
int BRENFactoryPartLock();
int BRENFactoryPartUnlock();
int BRENBootESPLock(int fLock);
