/* What tests reach of the fake libusb-0.1 beside the library's own calls.
   The fake is loaded by the adapter at run time; tests resolve these by
   name from the same library. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum fakeusb_call {
    FAKEUSB_OPEN = 1,
    FAKEUSB_CLOSE,
    FAKEUSB_SET_CONFIGURATION,
    FAKEUSB_CLAIM,
    FAKEUSB_CLEAR_HALT,
    FAKEUSB_BULK_WRITE,
    FAKEUSB_BULK_READ,
    FAKEUSB_INTERRUPT_WRITE,
    FAKEUSB_INTERRUPT_READ,
    FAKEUSB_CONTROL
};

/* One recorded call. `bytes` (written data, or what a read returned)
   stays valid until fakeusb_reset. */
struct fakeusb_record {
    int call;
    int device;   /* index given by fakeusb_add_device */
    int handle;   /* running number of the handle, from 1 */
    int endpoint;
    int size;
    int result;
    const unsigned char* bytes;
    int request_type, request, value, index; /* control transfers */
};

/* Transfers go to the test: `out` gets what was written and answers the
   count taken (or a negative error); `in` fills the buffer and answers the
   count read (or a negative error). Null callbacks: writes are taken whole,
   reads time out. */
typedef int (*fakeusb_out_cb)(void* context, int endpoint, int bulk, const unsigned char* bytes, int size);
typedef int (*fakeusb_in_cb)(void* context, int endpoint, int bulk, unsigned char* bytes, int size);

int fakeusb_is_fake(void);
void fakeusb_reset(void);
/* A device on bus `bus` (buses are made as needed, in the order first
   named); answers its index. */
int fakeusb_add_device(int bus, unsigned short vendor, unsigned short product);
void fakeusb_set_callbacks(fakeusb_out_cb out, fakeusb_in_cb in, void* context);
/* The next `count` transfers on `endpoint` (0: any) fail with -EPIPE. */
void fakeusb_inject_halts(int endpoint, int count);
/* The next `count` writes take only half their bytes. */
void fakeusb_inject_short_writes(int count);
/* Set configuration fails on every handle while set. */
void fakeusb_set_configuration_fails(int fails);
/* Claims of interface 0 are refused while set (another program holds it). */
void fakeusb_set_interface_busy(int busy);
int fakeusb_init_count(void);
int fakeusb_record_count(void);
int fakeusb_get_record(int i, struct fakeusb_record* record);
int fakeusb_open_handles(void);

#ifdef __cplusplus
}
#endif
