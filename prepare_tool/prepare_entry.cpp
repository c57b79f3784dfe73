// QuarlePrepare: the preparation tool's program.
#include "prepare_tool/prepare_flow.h"

int main(int argc, char **argv) {
    return prepare_main(argc, argv);
}
