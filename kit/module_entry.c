/* The game module's one export: its descriptor for the host. */
#include "cyc_nubrix.h"

CYC_EXPORT const NativeModuleAbiV1 *quarle_module_get_v1(void) {
    /* Filled on each call: the identities are the generated sources'
     * constants, which a static initialiser cannot read. */
    static NativeModuleAbiV1 abi;
    abi.abi_version = NATIVE_MODULE_ABI_VERSION;
    abi.size = (uint32_t)sizeof(NativeModuleAbiV1);
    abi.cartridge_id = cyc_nubrix_cartridge_id;
    abi.host_id = cyc_nubrix_host_id;
    abi.has_native = cyc_nubrix_has_native;
    abi.run_native = cyc_nubrix_run_native;
    return &abi;
}
