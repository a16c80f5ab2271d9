/* A little C library as a program links it: small leaf functions that nothing in this
   program calls, others reached only through tables of pointers in data, functions that
   never return, one the compiler places apart as cold, and a formatter whose switch on the
   conversion character makes a table. */
extern void put_char(int c);
extern int get_input(void);
extern void halt(void) __attribute__((noreturn));

/* Defined here because no C library headers are included. */
typedef unsigned int size_t;

size_t my_strlen(const char* s) {
    const char* p = s;
    while (*p)
        ++p;
    return (size_t)(p - s);
}

char* my_strcpy(char* to, const char* from) {
    char* d = to;
    /* Copies up to and including the terminating NUL, then returns the start of the destination. */
    while ((*d++ = *from++) != 0) {
    }
    return to;
}

int my_strcmp(const char* a, const char* b) {
    /* Stops at the first differing byte or at the end of a. The unsigned char casts make bytes of
       0x80 and above compare greater than ASCII; for example "ab" against "ac" gives -1. */
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return (unsigned char)*a - (unsigned char)*b;
}

void* my_memset(void* to, int value, size_t count) {
    unsigned char* d = to;
    /* The post-decrement makes a count of 0 write nothing. */
    while (count--)
        *d++ = (unsigned char)value;
    return to;
}

void* my_memcpy(void* to, const void* from, size_t count) {
    unsigned char* d = to;
    const unsigned char* s = from;
    while (count--)
        *d++ = *s++;
    return to;
}

int my_abs(int x) {
    return x < 0 ? -x : x;
}
int my_min(int a, int b) {
    return a < b ? a : b;
}
int my_max(int a, int b) {
    return a > b ? a : b;
}
int my_isdigit(int c) {
    return c >= '0' && c <= '9';
}
int my_toupper(int c) {
    /* Lowercase ASCII letters sit 32 above their uppercase forms; every other value comes back
       unchanged. */
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

int my_atoi(const char* s) {
    int sign = 1, value = 0;
    /* Skips only spaces, takes one optional minus sign, and stops at the first non-digit, so "
       -42x" gives -42. */
    while (*s == ' ')
        ++s;
    if (*s == '-') {
        sign = -1;
        ++s;
    }
    while (my_isdigit(*s))
        value = value * 10 + (*s++ - '0');
    return sign * value;
}

void my_panic(const char* why) {
    while (*why)
        put_char(*why++);
    /* halt is declared noreturn, so control never comes back from here. */
    halt();
}

void my_assert(int condition, const char* why) {
    if (!condition) my_panic(why);
}

static void put_string(const char* s) {
    while (*s)
        put_char(*s++);
}

/* Digits come out least significant first and are printed in reverse. The do-while makes 0 print
   "0", and 255 in base 16 prints "ff". */
static void put_unsigned(unsigned value, unsigned base, int upper) {
    char digits[12];
    int count = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[count++] = set[value % base];
        value /= base;
    } while (value);
    while (count)
        put_char(digits[--count]);
}

/* Each conversion consumes one int from arguments. The return value counts each literal character
   plus one per conversion, not the characters a conversion printed. %n resets the count, and the
   ++ after the switch then makes it 1. */
int my_format(const char* format, const int* arguments) {
    int written = 0;
    for (; *format; ++format) {
        if (*format != '%') {
            put_char(*format);
            ++written;
            continue;
        }
        /* Steps past the '%' to the conversion character. */
        switch (*++format) {
        case 'd': {
            int v = *arguments++;
            if (v < 0) {
                put_char('-');
                v = -v;
            }
            put_unsigned((unsigned)v, 10, 0);
            break;
        }
        case 'u':
            put_unsigned((unsigned)*arguments++, 10, 0);
            break;
        case 'x':
            put_unsigned((unsigned)*arguments++, 16, 0);
            break;
        case 'X':
            put_unsigned((unsigned)*arguments++, 16, 1);
            break;
        case 'o':
            put_unsigned((unsigned)*arguments++, 8, 0);
            break;
        case 'b':
            put_unsigned((unsigned)*arguments++, 2, 0);
            break;
        case 'c':
            put_char(*arguments++);
            break;
        case 's':
            put_string((const char*)*arguments++);
            break;
        case '%':
            put_char('%');
            break;
        case 'n':
            written = 0;
            break;
        default:
            put_char('?');
            break;
        }
        /* Reached after every conversion, including %% and unknown ones. */
        ++written;
    }
    return written;
}

struct command {
    const char* name;
    int (*run)(int);
};

static int command_load(int x) {
    return x + 1;
}
static int command_save(int x) {
    return x * 2;
}
static int command_quit(int x) {
    my_assert(x != 0, "quit with zero");
    return -x;
}
static int command_help(int x) {
    put_string("help\n");
    return x;
}

/* Searched by name in run_command; the first match wins. */
static const struct command commands[] = {
    {"load", command_load},
    {"save", command_save},
    {"quit", command_quit},
    {"help", command_help},
};

/* A linear search with my_strcmp. A name with no entry goes to my_panic. */
int run_command(const char* name, int argument) {
    for (unsigned i = 0; i < sizeof commands / sizeof commands[0]; ++i)
        if (my_strcmp(commands[i].name, name) == 0) return commands[i].run(argument);
    my_panic("no such command");
}

int weekday_length(int day) {
    /* The cases run over the contiguous values -3..3, negatives included; anything else returns 0. */
    switch (day) {
    case -3:
        return 6;
    case -2:
        return 7;
    case -1:
        return 9;
    case 0:
        return get_input();
    case 1:
        return 8;
    case 2:
        return 6;
    case 3:
        return get_input() + 2;
    default:
        return 0;
    }
}

/* Prints the value in uppercase hex followed directly by the position in decimal, with no
   separator. */
__attribute__((cold, noinline)) static void report_bad(int code, int at) {
    put_string("bad value ");
    put_unsigned((unsigned)code, 16, 1);
    put_unsigned((unsigned)at, 10, 0);
}

int checked_sum(const int* values, int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        /* Marks a negative value as unlikely. The first one is reported with its index and halts
           the program. */
        if (__builtin_expect(values[i] < 0, 0)) {
            report_bad(values[i], i);
            halt();
        }
        sum += values[i];
    }
    return sum;
}

int main(void) {
    char buffer[32];
    /* checked_sum later covers all four values, so a negative input halts. The format call prints
       the input in decimal, then "ff", "7" and a percent sign. */
    int arguments[4] = {get_input(), 255, 7, 0};
    my_strcpy(buffer, "save");
    my_format("%d %x %X%%\n", arguments);
    return run_command(buffer, get_input()) + weekday_length(get_input()) +
           checked_sum(arguments, 4);
}
