// QuarlePrepare: the preparation tool's program.
#include "prepare_tool/group_guard.h"
#include "prepare_tool/prepare_flow.h"

int main(int argc, char **argv) {
    prepare_guard_group();
    return prepare_main(argc, argv);
}
