/* What the preparation and the host agree on about a prepared cache folder. */
#ifndef QUARLE_KIT_PROTOCOL_H
#define QUARLE_KIT_PROTOCOL_H

/* "format" of complete.json, and the module ABI it names. */
#define QUARLE_LOCAL_FORMAT "quarle-native-local-v1"
#define QUARLE_LOCAL_ABI 1

/* The cache folder's files. */
#define QUARLE_LOCAL_ROM "game.nes"
#define QUARLE_LOCAL_MODULE "QuarleLocalModule.dll"
#define QUARLE_LOCAL_MANIFEST "complete.json"

#endif
