/* Calls in every form: function pointers in tables and in variables, tail calls, static and
   recursive functions, callbacks, and functions that never return. */
extern int printf(const char* format, ...);
extern int get_input(void);
extern void sink(int value);
extern void abort(void);

typedef int (*operation)(int, int);

static int add(int a, int b) {
    return a + b;
}
static int subtract(int a, int b) {
    return a - b;
}
static int multiply(int a, int b) {
    return a * b;
}
static int divide(int a, int b) {
    return b ? a / b : 0;
}
static int remainder_of(int a, int b) {
    return b ? a % b : 0;
}

/* apply indexes this table with 0..4. */
static const operation operations[] = {add, subtract, multiply, divide, remainder_of};

int apply(unsigned which, int a, int b) {
    /* An index past the table returns 0 instead of calling anything. */
    if (which >= sizeof operations / sizeof operations[0]) return 0;
    return operations[which](a, b);
}

static int twice(int x) {
    return x * 2;
}
static int negate(int x) {
    return -x;
}

int map_sum(const int* values, int count, int (*f)(int)) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += f(values[i]);
    return sum;
}

/* noinline keeps this a separate function that both returns in tail_caller call. */
__attribute__((noinline)) static int helper_tail(int x) {
    sink(x);
    return get_input() + x;
}

int tail_caller(int x) {
    /* Both branches return the helper's result directly; x=12 calls it with 11, and x=3 calls it
       with 4. */
    if (x > 10) return helper_tail(x - 1);
    return helper_tail(x + 1);
}

__attribute__((noinline)) int forward(int x) {
    return tail_caller(x * 3);
}

int fibonacci(int n) {
    /* fib(0)=0, fib(1)=1, fib(5)=5; the call count grows exponentially with n. */
    return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2);
}

static int is_odd(int n);
/* Mutual recursion: is_even(3) goes to is_odd(2), then is_even(1), then is_odd(0), which returns
   0. main masks n to 0..31. */
static int is_even(int n) {
    return n == 0 ? 1 : is_odd(n - 1);
}
static int is_odd(int n) {
    return n == 0 ? 0 : is_even(n - 1);
}

__attribute__((noreturn)) void fail(const char* why) {
    printf("fatal: %s\n", why);
    abort();
}

int checked_divide(int a, int b) {
    /* fail never returns, so the division runs only with a nonzero b. */
    if (b == 0) fail("division by zero");
    return a / b;
}

struct handler {
    const char* name;
    void (*run)(int);
};

static void on_start(int code) {
    sink(code + 1);
}
static void on_stop(int code) {
    sink(code - 1);
}
static void on_pause(int code) {
    printf("pause %d\n", code);
}

static struct handler handlers[] = {
    {"start", on_start},
    {"stop", on_stop},
    {"pause", on_pause},
};

void dispatch(const char* name, int code) {
    /* The inner loop stops at the first difference or at the end of the handler name. A match
       needs both characters equal there, which means both are NUL. An unknown name runs nothing. */
    for (unsigned i = 0; i < sizeof handlers / sizeof handlers[0]; ++i) {
        const char* a = handlers[i].name;
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) {
            handlers[i].run(code);
            return;
        }
    }
}

int main(void) {
    static const int values[] = {1, 2, 3, 4, 5, 6, 7};
    /* A nonzero input picks twice and zero picks negate; volatile makes the pointer be read at
       each use. */
    int (*volatile chosen)(int) = get_input() ? twice : negate;
    /* C leaves the order in which arguments are evaluated unspecified, so which input reaches
       which parameter is not fixed. */
    int sum = apply((unsigned)get_input(), get_input(), get_input());
    sum += map_sum(values, 7, chosen);
    sum += forward(get_input());
    sum += fibonacci(get_input() & 15);
    sum += is_even(get_input() & 31);
    sum += checked_divide(get_input(), get_input());
    dispatch("pause", sum);
    printf("pointers: %d\n", sum);
    return 0;
}
