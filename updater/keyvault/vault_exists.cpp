#include <sys/stat.h>

#include "keyvault/keyvault.h"

int BRENVaultExists() {
    struct stat st;
    return ::lstat(VAULT_PATH, &st) == 0 ? 1 : 0;
}
