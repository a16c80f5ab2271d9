/* Objects updated through tables of functions, as a game's main loop does: an array of
   handlers in data, a state machine with a large dense switch, a sparse switch that
   becomes compares, static helpers, loops around calls and strings for each state. */
extern int get_input(void);
extern void sink(int value);
extern void draw_text(int x, int y, const char* text);

struct object {
    /* kind selects the update handler, 0..3 in updates; state and timer are used by the enemy
       state machine. */
    int kind, state, x, y, dx, dy, timer;
};

static void move_object(struct object* o) {
    o->x += o->dx;
    o->y += o->dy;
    /* Position moves first and the velocity flips afterwards, so an object can spend one frame
       outside 0..320 by 0..240. */
    if (o->x < 0 || o->x > 320) o->dx = -o->dx;
    if (o->y < 0 || o->y > 240) o->dy = -o->dy;
}

static void update_player(struct object* o) {
    int pad = get_input();
    /* Bit 0 gives +2 and bit 1 gives -2; when both are set, bit 0 wins. Bits 2 and 3 do the same
       for dy. */
    o->dx = (pad & 1) ? 2 : (pad & 2) ? -2 : 0;
    o->dy = (pad & 4) ? 2 : (pad & 8) ? -2 : 0;
    move_object(o);
}

static void update_enemy(struct object* o) {
    /* Trace: 0 sets a 30-frame timer, 1 counts it down, 2 turns right, 3 moves until x passes 200,
       4 turns left, and 5 moves until x drops below 40, then back to 0. States 6..8 are entered
       only when state is set from outside. State 8 clears kind, so later frames call
       update_nothing. */
    switch (o->state) {
    case 0:
        o->timer = 30;
        o->state = 1;
        break;
    case 1:
        if (--o->timer == 0) o->state = 2;
        break;
    case 2:
        o->dx = 1;
        o->state = 3;
        break;
    case 3:
        move_object(o);
        if (o->x > 200) o->state = 4;
        break;
    case 4:
        o->dx = -1;
        o->state = 5;
        break;
    case 5:
        move_object(o);
        if (o->x < 40) o->state = 0;
        break;
    case 6:
        sink(o->kind);
        o->state = 0;
        break;
    case 7:
        o->y = get_input() & 255;
        o->state = 3;
        break;
    case 8:
        o->kind = 0;
        break;
    }
}

static void update_bullet(struct object* o) {
    move_object(o);
    /* The timer passes 60 on the 61st update counted from 0, and clearing kind stops further
       movement. */
    if (++o->timer > 60) o->kind = 0;
}

static void update_nothing(struct object* o) {
    (void)o;
}

/* Indexed by kind, so the order is the meaning of each kind value. */
static void (*const updates[])(struct object*) = {
    update_nothing,
    update_player,
    update_enemy,
    update_bullet,
};

/* Indexed by enemy state, in the same order as the cases in update_enemy. */
static const char* const state_names[] = {
    "WAIT",      "COUNT DOWN", "TURN RIGHT", "MOVE RIGHT", "TURN LEFT",
    "MOVE LEFT", "REPORT",     "TELEPORT",   "GONE",
};

void update_all(struct object* objects, int count) {
    for (int i = 0; i < count; ++i)
        if ((unsigned)objects[i].kind < 4) updates[objects[i].kind](&objects[i]);
}

void draw_all(const struct object* objects, int count) {
    for (int i = 0; i < count; ++i) {
        const struct object* o = &objects[i];
        /* Only kind 2 objects are drawn, and only with a state of 0..8. */
        if (o->kind == 2 && (unsigned)o->state < 9) draw_text(o->x, o->y, state_names[o->state]);
    }
}

int score_for(int kind, int event) {
    /* The key is kind*16+event; kind 2 with event 1 gives 0x21 and scores 100. An event of 16 or
       more reaches the next kind's keys, so kind 2 with event 17 gives 0x31. */
    switch (kind * 16 + event) {
    case 0x21:
        return 100;
    case 0x22:
        return 250;
    case 0x23:
        return 500;
    case 0x24:
        return 1000;
    case 0x25:
        return get_input();
    case 0x26:
        return 50;
    case 0x27:
        return 75;
    case 0x28:
        return 5000;
    case 0x29:
        return 10;
    case 0x2A:
        return 20;
    case 0x2B:
        return 30;
    case 0x2C:
        return 40;
    case 0x31:
        return 1;
    case 0x32:
        return 2;
    case 0x33:
        return 3;
    case 0x34:
        return 4;
    case 0x35:
        return 5;
    case 0x36:
        return get_input() & 7;
    default:
        return 0;
    }
}

int rare_event(int code) {
    /* Four widely spaced values; anything else scores 0. */
    switch (code) {
    case 3:
        return 1;
    case 700:
        return 2;
    case 12000:
        return 3;
    case 90001:
        return get_input();
    default:
        return 0;
    }
}

int main(void) {
    /* Static storage starts zeroed, so every object begins with kind 0, state 0 and position 0,0. */
    static struct object objects[16];
    int total = 0;
    for (int frame = 0; frame < 100; ++frame) {
        update_all(objects, 16);
        draw_all(objects, 16);
        /* frame & 15 visits each of the 16 objects in turn. */
        total += score_for(objects[frame & 15].kind, get_input()) + rare_event(get_input());
    }
    return total;
}
