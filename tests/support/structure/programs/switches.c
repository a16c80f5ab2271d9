/* Switch statements of every shape the compiler turns into jump tables or compares: dense,
   sparse, offset, without a bound check (every value covered, or the default unreachable),
   nested, inside loops, and on characters. */
extern int printf(const char* format, ...);
extern int get_input(void);
extern void sink(int value);

/* The cases are the contiguous values 0..7; anything else, negatives included, returns 0. */
int dense(int x) {
    switch (x) {
    case 0:
        return 11;
    case 1:
        return get_input() + 3;
    case 2:
        sink(7);
        return 5;
    case 3:
        return x * 9;
    case 4:
        return -1;
    case 5:
        return get_input() - 8;
    case 6:
        sink(x);
        return 2;
    case 7:
        return 77;
    default:
        return 0;
    }
}

int offset_cases(int x) {
    int result = 0;
    /* 102 and 107 are gaps inside 100..108 and fall to the default with sink(-1). 104 leaves
       result at 0, so it returns 1, and 105 returns 9. */
    switch (x) {
    case 100:
        result = get_input();
        break;
    case 101:
        result = 3;
        sink(result);
        break;
    case 103:
        result = x + get_input();
        break;
    case 104:
        sink(1);
        break;
    case 105:
        result = 8;
        break;
    case 106:
        result = get_input() * 2;
        break;
    case 108:
        result = -x;
        break;
    default:
        sink(-1);
    }
    return result + 1;
}

int sparse(int x) {
    /* Five values far apart, including -77 and 65536; the rest return -5. */
    switch (x) {
    case 1:
        return get_input();
    case 1000:
        return 4;
    case 20000:
        sink(2);
        return 9;
    case -77:
        return 12;
    case 65536:
        return get_input() + 1;
    default:
        return -5;
    }
}

int unchecked(unsigned x) {
    /* x & 7 is always 0..7 and all eight cases return, so the final return is never reached. For
       example, 13 masks to 5 and returns 55. */
    switch (x & 7) {
    case 0:
        return get_input();
    case 1:
        sink(10);
        return 1;
    case 2:
        return 22;
    case 3:
        return get_input() ^ 3;
    case 4:
        sink(4);
        return 4;
    case 5:
        return 55;
    case 6:
        return get_input() + 6;
    case 7:
        return 7;
    }
    return 0;
}

int unreachable_default(int x) {
    /* Callers must pass 0..5; any other value reaches __builtin_unreachable, which is undefined
       behaviour. main passes input & 3, which is 0..3. */
    switch (x) {
    case 0:
        return get_input() + 1;
    case 1:
        sink(3);
        return 2;
    case 2:
        return 9;
    case 3:
        return get_input() * 3;
    case 4:
        sink(8);
        return 0;
    case 5:
        return 31;
    default:
        __builtin_unreachable();
    }
}

static int classify(char c) {
    /* Vowels give 1, b c d give 2, f gives 3, g h give 4, k gives whatever the input returns, m n
       give 6, and everything else gives 0. */
    switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
        return 1;
    case 'b':
    case 'c':
    case 'd':
        return 2;
    case 'f':
        sink('f');
        return 3;
    case 'g':
    case 'h':
        return 4;
    case 'k':
        return get_input();
    case 'm':
    case 'n':
        return 6;
    default:
        return 0;
    }
}

int count_classes(const char* text) {
    int counts[8] = {0};
    for (; *text; ++text)
        counts[classify(*text)]++;
    /* Vowels weigh 100 and b c d weigh 10; classes 3, 4 and 6 add 1 each. "bad" gives 1*100 + 2*10
       = 120. */
    return counts[1] * 100 + counts[2] * 10 + counts[3] + counts[4] + counts[6];
}

int nested(int a, int b) {
    int total = 0;
    for (int i = 0; i < a; ++i) {
        /* i % 6 cycles through the six cases. With a=3 and b=3: i=0 makes total 3, i=1 doubles it
           to 6, and i=2 only sinks it, so the result is 6. */
        switch (i % 6) {
        case 0:
            total += b;
            break;
        case 1:
            switch (b) {
            case 0:
                total -= 1;
                break;
            case 1:
                total += get_input();
                break;
            case 2:
                sink(total);
                break;
            case 3:
                total *= 2;
                break;
            case 4:
                total ^= 0x55;
                break;
            case 5:
                total = get_input() - total;
                break;
            default:
                total++;
            }
            break;
        case 2:
            sink(i);
            break;
        case 3:
            total += get_input();
            break;
        case 4:
            total -= i;
            break;
        case 5:
            /* Integer division truncates toward zero. */
            total = total / 3;
            break;
        }
    }
    return total;
}

int state_machine(const char* input) {
    /* Start and Space are handled together. A digit starts a number and any other non-space starts
       a word. A number that meets a non-digit becomes a word without adding to words. */
    enum { Start, Word, Number, Space, Done } state = Start;
    int words = 0, numbers = 0;
    while (state != Done) {
        char c = *input++;
        switch (state) {
        case Start:
        case Space:
            if (c == 0)
                state = Done;
            else if (c >= '0' && c <= '9') {
                state = Number;
                numbers++;
            } else if (c != ' ') {
                state = Word;
                words++;
            } else
                state = Space;
            break;
        case Word:
            if (c == 0)
                state = Done;
            else if (c == ' ')
                state = Space;
            break;
        case Number:
            if (c == 0)
                state = Done;
            else if (c == ' ')
                state = Space;
            else if (c < '0' || c > '9')
                state = Word;
            break;
        case Done:
            break;
        }
    }
    return words * 1000 + numbers;
}

int main(void) {
    int sum = dense(get_input()) + offset_cases(get_input()) + sparse(get_input());
    sum += unchecked((unsigned)get_input()) + unreachable_default(get_input() & 3);
    /* The 'k' in "quick" sends classify to get_input, so this sum depends on input. */
    sum += count_classes("the quick brown fox jumps over the lazy dog");
    sum += nested(get_input(), get_input());
    /* Trace: "abc" is a word, "123" a number, "de4" a word because digits do not leave Word, "56"
       a number and "x" a word, so the result is 3*1000+2 = 3002. */
    sum += state_machine("abc 123 de4 56 x");
    printf("switches: %d\n", sum);
    return 0;
}
