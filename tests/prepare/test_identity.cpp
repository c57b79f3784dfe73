// The build identity the preparation tests run with: the supported ROM is
// the three bytes "abc".
#include "console/build_identity.h"

const BuildIdentity build_identity = {
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", 0u, 0u, "test game",
    "test product"};
