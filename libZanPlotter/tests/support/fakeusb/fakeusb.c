/* A fake libusb-0.1 for the USB port's tests: scripted buses and devices,
   every call recorded, transfers handed to the test's callbacks. */
#include "FakeUsbControl.h"

#include <usb.h>

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/* Room for 8 different bus numbers and 16 devices between two resets. */
#define MAX_BUSES 8
#define MAX_DEVICES 16

/* The library's header leaves this type opaque, so the fake defines its own. `claimed` marks the
   handle that holds its device's interface, which usb_close needs to know. */
struct usb_dev_handle {
    int device;
    int number;
    int claimed;
    int open;
};

/* Guards the scripted state and the log when the code under test transfers from several threads.
   It is not recursive, so it must not be held while a test's callback runs. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct usb_bus buses[MAX_BUSES];
static int bus_numbers[MAX_BUSES];
static int bus_count;
static struct usb_device devices[MAX_DEVICES];
static int device_count;
/* Kept for each device, not each handle, so that a second handle on the same device is refused. */
static int device_claimed[MAX_DEVICES];
static struct fakeusb_record* records;
static int record_count;
static int record_capacity;
/* This count and the next two are not cleared by fakeusb_reset: handle numbers go on rising from
   test to test. */
static int handle_number;
static int open_handles;
static int init_count;
static int halt_endpoint;
static int halt_count;
static int short_writes;
static int config_fails;
static int interface_busy;
static fakeusb_out_cb out_cb;
static fakeusb_in_cb in_cb;
static void* cb_context;
static char error_text[128] = "";

/* The list head is a public variable in libusb-0.1, so it is not static; clients may read it
   directly or through usb_get_busses. */
struct usb_bus* usb_busses;

/* Appends one call to the log; the caller must hold the lock. The bytes are copied because the
   caller may reuse its buffer, and the copy lives until fakeusb_reset. With no bytes or a size of
   zero the record's pointer stays null. */
static void record(int call, usb_dev_handle* h, int endpoint, const void* bytes, int size, int result)
{
    if (record_count == record_capacity) {
        /* Grows 64, 128, 256 and so on. The array may move, so no pointer into it may be kept
           across a call to record. */
        record_capacity = record_capacity ? 2 * record_capacity : 64;
        records = realloc(records, sizeof *records * (size_t)record_capacity);
    }
    struct fakeusb_record* r = &records[record_count++];
    memset(r, 0, sizeof *r);
    r->call = call;
    r->device = h ? h->device : -1;
    r->handle = h ? h->number : 0;
    r->endpoint = endpoint;
    r->size = size;
    r->result = result;
    if (bytes && size > 0) {
        unsigned char* copy = malloc((size_t)size);
        memcpy(copy, bytes, (size_t)size);
        r->bytes = copy;
    }
}

static void set_error(const char* text)
{
    /* The last byte of the buffer is never written and stays zero, so a longer text is cut but
       still terminated. */
    strncpy(error_text, text, sizeof error_text - 1);
}

int fakeusb_is_fake(void)
{
    return 1;
}

/* Returns to no buses, no devices, no callbacks and no injected faults. The copies in the log are
   freed, so `bytes` pointers from earlier records end here; the log's array itself is kept for
   reuse. Handles still open are not closed. */
void fakeusb_reset(void)
{
    pthread_mutex_lock(&lock);
    for (int i = 0; i < record_count; ++i)
        free((void*)records[i].bytes);
    record_count = 0;
    memset(buses, 0, sizeof buses);
    memset(devices, 0, sizeof devices);
    memset(device_claimed, 0, sizeof device_claimed);
    /* bus_numbers needs no clearing, as searches stop at bus_count. */
    bus_count = device_count = 0;
    usb_busses = NULL;
    halt_endpoint = halt_count = short_writes = config_fails = interface_busy = 0;
    out_cb = NULL;
    in_cb = NULL;
    cb_context = NULL;
    error_text[0] = 0;
    pthread_mutex_unlock(&lock);
}

/* Finds or makes the bus, then puts the device at the end of its list. Adding devices on buses 3,
   3 and 1 gives two buses: the first with location 3 and devices 0 and 1, the second with location
   1 and device 2. */
int fakeusb_add_device(int bus, unsigned short vendor, unsigned short product)
{
    pthread_mutex_lock(&lock);
    int b = 0;
    while (b < bus_count && bus_numbers[b] != bus)
        ++b;
    if (b == bus_count) {
        bus_numbers[bus_count++] = bus;
        buses[b].location = (unsigned)bus;
        if (b > 0) {
            buses[b - 1].next = &buses[b];
            buses[b].prev = &buses[b - 1];
        }
        usb_busses = &buses[0];
    }
    const int d = device_count++;
    struct usb_device* dev = &devices[d];
    dev->bus = &buses[b];
    dev->descriptor.idVendor = vendor;
    dev->descriptor.idProduct = product;
    /* Device numbers start at 1, so index 0 becomes devnum 1. */
    dev->devnum = (unsigned char)(d + 1);
    if (!buses[b].devices) {
        buses[b].devices = dev;
    } else {
        /* Appending at the tail makes clients meet the devices in the order the test added them. */
        struct usb_device* last = buses[b].devices;
        while (last->next)
            last = last->next;
        last->next = dev;
        dev->prev = last;
    }
    pthread_mutex_unlock(&lock);
    return d;
}

void fakeusb_set_callbacks(fakeusb_out_cb out, fakeusb_in_cb in, void* context)
{
    pthread_mutex_lock(&lock);
    out_cb = out;
    in_cb = in;
    cb_context = context;
    pthread_mutex_unlock(&lock);
}

void fakeusb_inject_halts(int endpoint, int count)
{
    pthread_mutex_lock(&lock);
    /* A new call replaces what is left of an earlier injection, and a count of 0 cancels it. */
    halt_endpoint = endpoint;
    halt_count = count;
    pthread_mutex_unlock(&lock);
}

void fakeusb_inject_short_writes(int count)
{
    pthread_mutex_lock(&lock);
    short_writes = count;
    pthread_mutex_unlock(&lock);
}

void fakeusb_set_configuration_fails(int fails)
{
    pthread_mutex_lock(&lock);
    config_fails = fails;
    pthread_mutex_unlock(&lock);
}

void fakeusb_set_interface_busy(int busy)
{
    pthread_mutex_lock(&lock);
    interface_busy = busy;
    pthread_mutex_unlock(&lock);
}

int fakeusb_init_count(void)
{
    pthread_mutex_lock(&lock);
    const int n = init_count;
    pthread_mutex_unlock(&lock);
    return n;
}

int fakeusb_record_count(void)
{
    pthread_mutex_lock(&lock);
    const int n = record_count;
    pthread_mutex_unlock(&lock);
    return n;
}

/* Answers 1 and fills `r`, or 0 with `r` untouched when the index is out of range. The struct is
   copied, but its `bytes` still points into the log. */
int fakeusb_get_record(int i, struct fakeusb_record* r)
{
    pthread_mutex_lock(&lock);
    const int ok = i >= 0 && i < record_count;
    if (ok)
        *r = records[i];
    pthread_mutex_unlock(&lock);
    return ok;
}

int fakeusb_open_handles(void)
{
    pthread_mutex_lock(&lock);
    const int n = open_handles;
    pthread_mutex_unlock(&lock);
    return n;
}

void usb_init(void)
{
    pthread_mutex_lock(&lock);
    ++init_count;
    pthread_mutex_unlock(&lock);
}

int usb_find_busses(void)
{
    /* Nothing is scanned: scripted devices are in the lists as soon as they are added, and the
       answer is the present total. */
    return bus_count;
}

int usb_find_devices(void)
{
    return device_count;
}

struct usb_bus* usb_get_busses(void)
{
    return usb_busses;
}

usb_dev_handle* usb_open(struct usb_device* dev)
{
    pthread_mutex_lock(&lock);
    usb_dev_handle* h = calloc(1, sizeof *h);
    /* The index comes from the pointer's place in the array, so `dev` must be one of the fake's
       own devices, taken from the bus lists. */
    h->device = (int)(dev - devices);
    h->number = ++handle_number;
    h->open = 1;
    ++open_handles;
    record(FAKEUSB_OPEN, h, 0, NULL, 0, 0);
    pthread_mutex_unlock(&lock);
    return h;
}

int usb_close(usb_dev_handle* h)
{
    pthread_mutex_lock(&lock);
    /* Only the handle that made the claim releases it; closing one that was refused leaves the
       other's claim in place. */
    if (h->claimed)
        device_claimed[h->device] = 0;
    --open_handles;
    /* Logged before the free, because record reads the handle. */
    record(FAKEUSB_CLOSE, h, 0, NULL, 0, 0);
    pthread_mutex_unlock(&lock);
    free(h);
    return 0;
}

int usb_set_configuration(usb_dev_handle* h, int configuration)
{
    pthread_mutex_lock(&lock);
    const int result = config_fails ? -EIO : 0;
    if (result)
        set_error("could not set config");
    /* The configuration number goes into the record's endpoint field, as the interface number does
       for a claim. */
    record(FAKEUSB_SET_CONFIGURATION, h, configuration, NULL, 0, result);
    pthread_mutex_unlock(&lock);
    return result;
}

int usb_claim_interface(usb_dev_handle* h, int interface)
{
    pthread_mutex_lock(&lock);
    int result = 0;
    /* The interface number plays no part: one claim blocks the whole device, even for the handle
       that already has it. */
    if (interface_busy || device_claimed[h->device]) {
        result = -EBUSY;
        set_error("Device or resource busy");
    } else {
        device_claimed[h->device] = 1;
        h->claimed = 1;
    }
    record(FAKEUSB_CLAIM, h, interface, NULL, 0, result);
    pthread_mutex_unlock(&lock);
    return result;
}

int usb_clear_halt(usb_dev_handle* h, unsigned int endpoint)
{
    pthread_mutex_lock(&lock);
    /* This is only logged. Injected halts go on until their count is used up, whether or not the
       client clears them. */
    record(FAKEUSB_CLEAR_HALT, h, (int)endpoint, NULL, 0, 0);
    pthread_mutex_unlock(&lock);
    return 0;
}

/* Called with the lock held; answers whether the transfer halts. */
static int halts(int endpoint)
{
    /* After fakeusb_inject_halts(0x81, 2), a transfer on 0x02 passes and uses up nothing, while
       the next two on 0x81 fail. */
    if (halt_count > 0 && (halt_endpoint == 0 || halt_endpoint == endpoint)) {
        --halt_count;
        set_error("Broken pipe");
        return 1;
    }
    return 0;
}

/* Common path of bulk and interrupt writes. A halt is tested first, so a halted write does not use
   up an injected short write, and neither case reaches the test's callback. */
static int write_out(int call, usb_dev_handle* h, int ep, const char* bytes, int size, int bulk)
{
    pthread_mutex_lock(&lock);
    int result;
    if (halts(ep)) {
        result = -EPIPE;
        record(call, h, ep, bytes, size, result);
        pthread_mutex_unlock(&lock);
        return result;
    }
    const int short_write = short_writes > 0;
    if (short_write)
        --short_writes;
    /* Function and context are copied together under the lock, so a change of callbacks by another
       thread cannot mix old and new. The lock is then dropped so that the callback may itself call
       the fake's functions. */
    fakeusb_out_cb cb = out_cb;
    void* context = cb_context;
    pthread_mutex_unlock(&lock);
    /* Half is rounded down: 5 bytes give 2, and 1 byte gives 0. */
    if (short_write)
        result = size / 2;
    else
        result = cb ? cb(context, ep, bulk, (const unsigned char*)bytes, size) : size;
    pthread_mutex_lock(&lock);
    /* Logged after the callback, as its answer is the result, so the order of records is that of
       finished transfers. `size` is what was offered, `result` what was taken. */
    record(call, h, ep, bytes, size, result);
    pthread_mutex_unlock(&lock);
    return result;
}

static int read_in(int call, usb_dev_handle* h, int ep, char* bytes, int size, int bulk)
{
    pthread_mutex_lock(&lock);
    int result;
    if (halts(ep)) {
        result = -EPIPE;
        record(call, h, ep, NULL, 0, result);
        pthread_mutex_unlock(&lock);
        return result;
    }
    fakeusb_in_cb cb = in_cb;
    void* context = cb_context;
    pthread_mutex_unlock(&lock);
    /* Without a callback the read times out at once; the timeout asked for is not waited. */
    result = cb ? cb(context, ep, bulk, (unsigned char*)bytes, size) : -ETIMEDOUT;
    pthread_mutex_lock(&lock);
    /* The record holds what arrived, not the buffer's size: 10 bytes read into a buffer of 64 are
       logged with size 10. A failed read logs size 0 and no bytes. */
    record(call, h, ep, result > 0 ? bytes : NULL, result > 0 ? result : 0, result);
    pthread_mutex_unlock(&lock);
    return result;
}

int usb_bulk_write(usb_dev_handle* h, int ep, const char* bytes, int size, int timeout)
{
    (void)timeout;
    return write_out(FAKEUSB_BULK_WRITE, h, ep, bytes, size, 1);
}

int usb_interrupt_write(usb_dev_handle* h, int ep, const char* bytes, int size, int timeout)
{
    (void)timeout;
    return write_out(FAKEUSB_INTERRUPT_WRITE, h, ep, bytes, size, 0);
}

int usb_bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout)
{
    (void)timeout;
    return read_in(FAKEUSB_BULK_READ, h, ep, bytes, size, 1);
}

int usb_interrupt_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout)
{
    (void)timeout;
    return read_in(FAKEUSB_INTERRUPT_READ, h, ep, bytes, size, 0);
}

int usb_control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index, char* bytes, int size,
                    int timeout)
{
    (void)timeout;
    pthread_mutex_lock(&lock);
    /* Control transfers do not go to the callbacks; they succeed with the full size. Endpoint 0
       matches only halts injected for any endpoint. */
    const int result = halts(0) ? -EPIPE : size;
    record(FAKEUSB_CONTROL, h, 0, bytes, size, result);
    /* The record is looked up after the call, when the array has its final place, and under the
       same lock, so it is still the last one. */
    struct fakeusb_record* r = &records[record_count - 1];
    r->request_type = requesttype;
    r->request = request;
    r->value = value;
    r->index = index;
    pthread_mutex_unlock(&lock);
    return result;
}

char* usb_strerror(void)
{
    /* This is the text of the latest failure; a success does not clear it, so it means something
       only after a call has failed. */
    return error_text;
}

struct usb_device* usb_device(usb_dev_handle* h)
{
    return &devices[h->device];
}
