// Emulated frames per second on the demo cartridge: its compiled game module
// (built from the ROM at start-up with the kit's clang and ld.lld) against
// the interpreter alone, in one run. The frames follow the demo script of
// the equivalence test, from power-on.
#include <benchmark/benchmark.h>

#include <string>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/native_module.h"
#include "tests/common/temp_folder.h"
#include "tests/recompiler/module_builder.h"
#include "tests/recompiler/rom_runs.h"

namespace {

// Builds and loads the module once; the error text when that failed.
const std::string &module_ready(void) {
    static std::string error = [] {
        static const TempFolder dir("quarle-bench");
        BuiltModule module;
        std::string why;
        if (!build_game_module(QUARLE_DEMO_ROM, QUARLE_KIT_DIR, dir.path().string(), &module, &why))
            return why;
        native_module_set_expected(module.prg_id, module.metadata_hash);
        char message[256];
        if (!native_module_load(module.path.c_str(), message, sizeof message)) return std::string(message);
        return std::string();
    }();
    return error;
}

void BM_DemoFrames(benchmark::State &state) {
    const bool native = state.range(0) != 0;
    if (!module_ready().empty()) {
        state.SkipWithError(module_ready().c_str());
        return;
    }
    const std::vector<uint8_t> image = read_rom_file(QUARLE_DEMO_ROM);
    if (image.empty() || !cart_load_ines(image.data(), (uint32_t)image.size())) {
        state.SkipWithError("the demo cartridge does not load");
        return;
    }
    hw_set_region(0);
    hw_power_on(0);
    run_power_on();
    run_set_native(native);
    const RunCycleTotals before = *run_cycle_totals();
    long frame = 0;
    for (auto _ : state) {
        hw_set_buttons(0, (uint8_t)demo_buttons(frame % 3000));
        run_frame();
        frame++;
    }
    const RunCycleTotals &after = *run_cycle_totals();
    const double all = (double)(after.native + after.interp_ram + after.interp_prg_rom +
                                after.interp_cart_space + after.interp_other) -
                       (double)(before.native + before.interp_ram + before.interp_prg_rom +
                                before.interp_cart_space + before.interp_other);
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["native_share"] = all > 0 ? (double)(after.native - before.native) / all : 0;
    run_set_native(true);
}
BENCHMARK(BM_DemoFrames)->Arg(0)->Arg(1)->ArgName("native")->Unit(benchmark::kMicrosecond);

} // namespace
