#pragma once

// Defines ZAN_THREAD_SANITIZER or ZAN_ADDRESS_SANITIZER in a build with that
// checker: gcc says so by __SANITIZE_THREAD__ and __SANITIZE_ADDRESS__,
// clang only through __has_feature.
#if defined(__SANITIZE_THREAD__)
#define ZAN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZAN_THREAD_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZAN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAN_ADDRESS_SANITIZER 1
#endif
#endif
