#pragma once

// Defines ZAN_THREAD_SANITIZER in a ThreadSanitizer build: gcc says so by
// __SANITIZE_THREAD__, clang only through __has_feature.
#if defined(__SANITIZE_THREAD__)
#define ZAN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZAN_THREAD_SANITIZER 1
#endif
#endif
