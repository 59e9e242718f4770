// Intentionally empty: keeps a header-only module linkable.
