# Writes the fallback definition of build_identity (run with -DROM=... -DOUT=...).
# FALLBACK: the build's identity generator replaces this with the full record.
if(NOT ROM STREQUAL "" AND EXISTS "${ROM}")
  file(SHA256 "${ROM}" digest)
else()
  string(REPEAT "0" 64 digest)
endif()
set(text "// Generated fallback: only the ROM's SHA-256 is known here; the build's
// identity generator replaces this file with the complete record.
#include \"console/build_identity.h\"

const BuildIdentity build_identity = {\"${digest}\", 0u, 0u, \"\", \"\"};
")
file(WRITE "${OUT}" "${text}")
