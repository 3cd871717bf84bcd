def greet(name: str) -> str:
    """Say hello {politely} \ with braces."""
    return f"Hello, {name}! Café ☕"
