/*
 * Holds the one program-wide TStoreHost; constinit gives it its default hooks before any start-up
 * code runs.
 */
#include "store/StoreHost.h"

constinit TStoreHost StoreHost;
