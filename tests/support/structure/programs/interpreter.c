/* A small bytecode interpreter twice: with computed gotos (GCC's labels as values) and with
   a switch; and the strings such a program carries, some with escapes and Shift-JIS. */
extern int printf(const char* format, ...);
extern int puts(const char* text);
extern int get_input(void);
extern void sink(int value);

/* The opcode values 0..9 index the labels table in run_threaded, so the two orders must match.
   Push takes one operand byte holding the value. Jump and JumpIfZero take one operand byte holding
   an absolute offset from the start of the code. */
enum { Push, Add, Sub, Mul, Dup, Swap, Print, Jump, JumpIfZero, Halt };

int run_threaded(const unsigned char* code) {
    /* Each entry is the address of a label in this function, in enum order. */
    static const void* const labels[] = {&&push, &&add,   &&sub,  &&mul,          &&dup,
                                         &&swap, &&print, &&jump, &&jump_if_zero, &&halt};
    int stack[32];
    int top = 0;
    const unsigned char* pc = code;
/* Each handler ends by fetching the next opcode and jumping straight to its label, instead of
   returning to a loop. */
#define NEXT goto* labels[*pc++]
    NEXT;
push:
    /* The operand byte is unsigned, so pushed values range over 0..255. */
    stack[top++] = *pc++;
    NEXT;
add:
    /* The binary operations pop the right operand and combine it into the new top of the stack. */
    --top;
    stack[top - 1] += stack[top];
    NEXT;
sub:
    --top;
    stack[top - 1] -= stack[top];
    NEXT;
mul:
    --top;
    stack[top - 1] *= stack[top];
    NEXT;
dup:
    stack[top] = stack[top - 1];
    ++top;
    NEXT;
swap : {
    int t = stack[top - 1];
    stack[top - 1] = stack[top - 2];
    stack[top - 2] = t;
    NEXT;
}
print:
    printf("%d\n", stack[top - 1]);
    NEXT;
jump:
    /* The target is absolute: pc becomes code plus the operand byte. */
    pc = code + *pc;
    NEXT;
jump_if_zero:
    /* Pops the condition. On zero it jumps; otherwise it steps over the operand byte. */
    if (stack[--top] == 0)
        pc = code + *pc;
    else
        ++pc;
    NEXT;
halt:
    /* Returns the top of the stack, or 0 when the stack is empty. */
    return top ? stack[top - 1] : 0;
#undef NEXT
}

int run_switch(const unsigned char* code) {
    int stack[32];
    int top = 0;
    const unsigned char* pc = code;
    for (;;) {
        switch (*pc++) {
        case Push:
            stack[top++] = *pc++;
            break;
        case Add:
            --top;
            stack[top - 1] += stack[top];
            break;
        case Sub:
            --top;
            stack[top - 1] -= stack[top];
            break;
        case Mul:
            --top;
            stack[top - 1] *= stack[top];
            break;
        case Dup:
            stack[top] = stack[top - 1];
            ++top;
            break;
        case Swap: {
            int t = stack[top - 1];
            stack[top - 1] = stack[top - 2];
            stack[top - 2] = t;
            break;
        }
        case Print:
            printf("%d\n", stack[top - 1]);
            break;
        case Jump:
            pc = code + *pc;
            break;
        case JumpIfZero:
            if (stack[--top] == 0)
                pc = code + *pc;
            else
                ++pc;
            break;
        case Halt:
            return top ? stack[top - 1] : 0;
        default:
            /* pc has already moved past the unknown opcode, so pc[-1] is that opcode. */
            sink(pc[-1]);
            return -1;
        }
    }
}

static const char* const messages[] = {
    "Press START button",
    "MEMORY CARD slot 1: \"SAVE01\"\n",
    "tab\tseparated\tvalues",
    "\x83\x51\x81\x5b\x83\x80\x83\x49\x81\x5b\x83\x6f\x81\x5b", /* Shift-JIS */
    "back\\slash",
    "ok",
};

void show_messages(int count) {
    /* The bound is the table's size, six strings, so a larger count stops at the end and a count
       of zero or less prints nothing. */
    for (int i = 0; i < count && i < (int)(sizeof messages / sizeof messages[0]); ++i)
        puts(messages[i]);
}

int main(void) {
    /* Trace: push 5 and 7, Add gives 12, Dup and Mul give 144, Print shows 144, push 0, and
       JumpIfZero pops the 0 and jumps to offset 14, which is Halt. Each run returns 144, so result
       is 288. */
    static const unsigned char program[] = {Push, 5, Push,       7,  Add,  Dup, Mul, Print,
                                            Push, 0, JumpIfZero, 14, Push, 1,   Halt};
    int result = run_threaded(program) + run_switch(program);
    show_messages(get_input());
    printf("interpreter: %d %s\n", result, "done");
    return 0;
}
